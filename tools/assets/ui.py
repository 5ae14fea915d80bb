#!/usr/bin/python3
"""Builds every UI picture of the game into Resources/images/<folder>/.

The cast, the stage sets and the presents come from their own builders;
this one draws the screens around them: title, stage list, stage detail,
play, reactions, explosion, the modals, loading, result, share pictures
and the developer downloader's pictures.

Usage:
  tools/assets/ui.py             draw every picture
  tools/assets/ui.py --captions  only write tools/assets/captions.txt, the
                                 texts set into pictures, so the game font
                                 can be built with their characters first
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import kit  # noqa: E402
import ui_modals  # noqa: E402
import ui_play  # noqa: E402
import ui_result  # noqa: E402
import ui_select  # noqa: E402
import ui_title  # noqa: E402

BUILDERS = (ui_title, ui_select, ui_play, ui_modals, ui_result)
CAPTIONS = os.path.join(HERE, "captions.txt")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--captions", action="store_true",
                        help="only write the captions list, draw nothing")
    args = parser.parse_args()
    if args.captions:
        kit.dry_run()
    for module in BUILDERS:
        module.build()
    if args.captions:
        with open(CAPTIONS, "w", encoding="utf-8") as f:
            f.write("# Texts set into UI pictures; written by tools/assets/ui.py --captions.\n")
            for caption in kit.captions():
                f.write(caption.replace("\n", " ") + "\n")
        print(f"ui.py: {len(kit.captions())} captions in {os.path.relpath(CAPTIONS, kit.REPO)}")
        return
    missing = "".join(sorted(kit.setter().missing))
    if missing:
        print(f"ui.py: drawn from the fallback fonts (not yet in the game font): {missing}")
    print(f"ui.py: {len(kit.written())} pictures")


if __name__ == "__main__":
    main()
