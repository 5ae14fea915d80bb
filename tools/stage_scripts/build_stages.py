#!/usr/bin/env python3
"""Compiles the stage scripts (stage_NN.txt) into Resources/contrio/contrio_N.json.

Writing the JSON by hand means counting array positions for every jump; the
scripts use labels instead and this tool turns them into positions. The
counterpart's name, age, character, set, table and one-on-one flag come from
tools/cast.json so the art and the stage files cannot drift apart.

Script syntax, one statement per line (blank lines and '#' lines are skipped):
  title: <text>                    stage title (intro card and title plate)
  text: <text>                     description on the stage detail card
  item <id>: <name>                a story item of this stage
  result s|a|b: <text>             ending text of a grade
  = <label>                        names the next line
  R <text> [flags]                 a reporter speaks
  C <text> [flags]                 the counterpart speaks
    <rating> <label> <text> [{+id}] [{?id}]
                                   an answer to the line above; rating is one of
                                   G (great, 1) N (normal, 0) B (bad, -1)
                                   X (crazy, -3) D (instant game over, -10);
                                   {+id} hands out item id, {?id} needs it
  flags: '-> <label>' jumps instead of falling through to the next line,
         '[S]' '[A]' '[B]' clear the stage with that grade, '[GO]' ends the run.

Answers may be written in any order; the cards are stacked in file order, so
the compiler mixes each question's answers with a fixed seed (stage id and
line position) and the best answer does not always sit at the bottom.

Usage: build_stages.py [--check]   (--check compares instead of writing)
"""
import json
import os
import random
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT_DIR = os.path.join(ROOT, "tools", "stage_scripts")
OUT_DIR = os.path.join(ROOT, "Resources", "contrio")
CAST = os.path.join(ROOT, "tools", "cast.json")

RATINGS = {"G": 1, "N": 0, "B": -1, "X": -3, "D": -10}
LINE_RE = re.compile(r"^(R|C) (.+?)(?:\s+->\s*(\S+))?(?:\s+\[(S|A|B|GO)\])?$")
OPTION_RE = re.compile(r"^\s+([GNBXD]) (\S+) (.+?)((?:\s*\{[+?]\d+\})*)$")
ITEM_TAG_RE = re.compile(r"\{([+?])(\d+)\}")


class ScriptError(Exception):
    pass


def parse(path):
    stage = {"items": {}, "result": {}, "lines": [], "labels": {}}
    pending_label = None
    for number, raw in enumerate(open(path, encoding="utf-8"), 1):
        line = raw.rstrip("\n")
        where = f"{os.path.basename(path)}:{number}"
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        if line.startswith("title:") or line.startswith("text:"):
            key, value = line.split(":", 1)
            stage[key] = value.strip().replace("\\n", "\n")
        elif line.startswith("item "):
            head, name = line[5:].split(":", 1)
            stage["items"][int(head)] = name.strip()
        elif line.startswith("result "):
            head, value = line[7:].split(":", 1)
            stage["result"][head.strip()] = value.strip().replace("\\n", "\n")
        elif line.startswith("= "):
            pending_label = line[2:].strip()
            if pending_label in stage["labels"]:
                raise ScriptError(f"{where}: label '{pending_label}' defined twice")
        elif line[0].isspace():
            m = OPTION_RE.match(line)
            if not m or not stage["lines"]:
                raise ScriptError(f"{where}: bad answer line")
            needs = gets = None
            for sign, item in ITEM_TAG_RE.findall(m.group(4)):
                if int(item) not in stage["items"]:
                    raise ScriptError(f"{where}: unknown item {item}")
                if sign == "+":
                    gets = int(item)
                else:
                    needs = int(item)
            stage["lines"][-1]["options"].append(
                {"rating": RATINGS[m.group(1)], "target": m.group(2), "text": m.group(3).strip(),
                 "get": gets, "need": needs, "where": where})
        else:
            m = LINE_RE.match(line)
            if not m:
                raise ScriptError(f"{where}: bad script line")
            if pending_label is not None:
                stage["labels"][pending_label] = len(stage["lines"])
                pending_label = None
            stage["lines"].append({"chara": m.group(1) == "C", "text": m.group(2).strip(),
                                   "jump": m.group(3), "end": m.group(4), "options": [], "where": where})
    return stage


def item_json(stage, item_id):
    if item_id is None:
        return {}
    return {"id": item_id, "name": stage["items"][item_id]}


def compile_stage(stage_id, stage, cast):
    def resolve(label, where):
        if label not in stage["labels"]:
            raise ScriptError(f"{where}: unknown label '{label}'")
        return stage["labels"][label]

    comments = []
    lines = stage["lines"]
    for position, line in enumerate(lines):
        options = list(line["options"])
        random.Random(stage_id * 1000 + position).shuffle(options)
        if line["end"] or line["options"]:
            next_id = position  # never followed: the run ends here or an answer decides
        elif line["jump"]:
            next_id = resolve(line["jump"], line["where"])
        elif position + 1 < len(lines):
            next_id = position + 1
        else:
            raise ScriptError(f"{line['where']}: last line neither ends the run nor jumps")
        end = line["end"] or ""
        comments.append({
            "id": position,
            "text": line["text"].replace("\\n", "\n"),
            "next_id": next_id,
            "chara_talk": 1 if line["chara"] else 0,
            "gameover": 1 if end == "GO" else 0,
            "clear": 1 if end in ("S", "A", "B") else 0,
            "result_key": end.lower() if end in ("S", "A", "B") else "",
            "options": [{
                "id": k,
                "text": o["text"],
                "value": o["rating"],
                "next_id": resolve(o["target"], o["where"]),
                "need_item": item_json(stage, o["need"]),
                "get_item": item_json(stage, o["get"]),
            } for k, o in enumerate(options)],
        })
    for grade in ("s", "a", "b"):
        if grade not in stage["result"]:
            raise ScriptError(f"stage {stage_id}: no ending text for '{grade}'")
    return {"data": {
        "id": stage_id,
        "title": stage["title"],
        "chara_id": cast["chara_id"],
        "name": cast["name"],
        "age": cast["age"],
        "text": stage["text"],
        "bg_id": cast["bg_id"],
        "table_id": cast["table_id"],
        "is_taiman": cast["is_taiman"],
        "comments": comments,
        "result": {g: stage["result"][g] for g in ("s", "a", "b")},
    }}


def main():
    check_only = "--check" in sys.argv[1:]
    cast = {c["stage_id"]: c for c in json.load(open(CAST, encoding="utf-8"))["stages"]}
    os.makedirs(OUT_DIR, exist_ok=True)
    stale = []
    for stage_id in sorted(cast):
        source = os.path.join(SCRIPT_DIR, f"stage_{stage_id:02d}.txt")
        if not os.path.exists(source):
            print(f"skip stage {stage_id}: no script yet")
            continue
        document = compile_stage(stage_id, parse(source), cast[stage_id])
        text = json.dumps(document, ensure_ascii=False, indent=1) + "\n"
        target = os.path.join(OUT_DIR, f"contrio_{stage_id}.json")
        if check_only:
            if not os.path.exists(target) or open(target, encoding="utf-8").read() != text:
                stale.append(target)
        else:
            with open(target + ".tmp", "w", encoding="utf-8") as f:
                f.write(text)
            os.replace(target + ".tmp", target)
    if stale:
        print("out of date, run tools/stage_scripts/build_stages.py:\n  " + "\n  ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except ScriptError as error:
        print(error, file=sys.stderr)
        sys.exit(1)
