"""The one look of every generated picture: palette, outline and corner sizes.

Every asset builder imports this, so a colour change here restyles the game.
"""

# Colours as (r, g, b) in 0..1 for cairo, named by role.
INK = (0x1A / 255, 0x1A / 255, 0x1A / 255)        # outlines and text, matches the game's text colour 1A1A1A
PAPER = (1.0, 1.0, 1.0)                          # balloons, cards
CREAM = (0xF7 / 255, 0xF1 / 255, 0xE3 / 255)     # panels, modal boxes
APOLOGY_RED = (0xE2 / 255, 0x47 / 255, 0x3B / 255)  # danger, game over, primary buttons
GOLD = (0xF2 / 255, 0xB6 / 255, 0x32 / 255)      # grade S, highlights, clear
NAVY = (0x24 / 255, 0x3B / 255, 0x6B / 255)      # press-hall walls, secondary buttons
SKY = (0x7F / 255, 0xC8 / 255, 0xF8 / 255)       # title sky, light accents
LEAF = (0x4C / 255, 0xAF / 255, 0x50 / 255)      # good answers, LIFE bar
ASH = (0x9E / 255, 0x9E / 255, 0x9E / 255)       # locked, disabled
SKIN = (0xF9 / 255, 0xD9 / 255, 0xB8 / 255)      # default skin tone of the cast

GRADE_COLOURS = {"s": GOLD, "a": (0xC0 / 255, 0xC8 / 255, 0xD0 / 255), "b": (0xCD / 255, 0x7F / 255, 0x32 / 255)}

OUTLINE = 4.0        # px, outline of every drawn shape at design resolution
CORNER = 18.0        # px, corner radius of buttons and panels
SHADOW_OFFSET = 6.0  # px, flat drop shadow under buttons and cards
SHADOW_ALPHA = 0.25

FONT_FILE = "Resources/fonts/rounded-mplus-1m-bold.ttf"  # captions use the game's own font

# Sizes shared between the UI pictures and the cast pictures that stand in them.
ENDING_ICON_SIZE = (80, 80)        # "icon_ending_%s" and "chara_%d_ei_%s": 95 apart in the ending row, 60 apart at 0.75 in a list cell
CELL_ICON_SIZE = (120, 120)        # "chara_%d_icon" and "chara_pr_icon" in the round slot of a stage list cell
ENDING_PICTURE_SIZE = (520, 360)   # "chara_%d_ending_%s" on the 560-wide ending card "ending_bg"
