#!/usr/bin/env python3
"""Writes the walkthrough scripts into assets/scripts/ (run from the repository's root:
python3 tools/walkthrough/make_walkthroughs.py; the output is the same on every run).

Every script plays a fresh install as a player would, by the walkthrough rules of the play
scripts (walk to, move, look at, interact, tap, wait, frames and expect; never player at, call,
set or a stored progress): walkthrough.play wins all ten levels in order; walkthrough-level-N.play
is its opening cut after level N's win; catch-level-N.play plays the levels before N and is then
caught in level N (the guard in 4 and 6, the Joker in 8).
"""

import os

OPENING = """\
# A fresh install: the privacy notice accepted, Play, the first mode (its
# lock goes a second after the first visit), the first level.
network offline
wait 2.5
tap MainMenuManager.OnPressAccept
tap MainMenuManager.OnPressPlay
wait 4.1
tap ModeSelection.ModeNumber(0)
wait 3.05
tap LevelSelection.LevelNumber(0)
wait 3.05
"""

# Between two levels: the win panel's Next button and the loading panel.
NEXT = """\
tap UIManager.OnPressNext
wait 3.05
"""

# Each level's win, from its start pose.
LEVELS = [
    """\
# Level 0: the kidnapping plays out, then the footprints lead from the house
# to the map, whose pickup wins.
expect scene "Gameplay"
expect pref CurrentLevel 0
expect active GameManager.kidKidnapCutscene
wait 11.2
expect inactive GameManager.kidKidnapCutscene
walk to GameManager.map_Item within 1
look at GameManager.map_Item
frames 1
interact
expect field UIManager.isLevelWin true
wait 2.1
expect active UIManager.winPanel
expect pref unlockLevel_1 1
""",
    """\
# Level 1: the stick in the store room, then back along the blue arrows into
# the key-pick volume; the cutscene's end wins, the panel at once.
expect pref CurrentLevel 1
walk to /World/Levels/Level1/Stick within 1
look at /World/Levels/Level1/Stick
frames 1
interact
expect active GameManager.pickKeyTrigger
walk to GameManager.pickKeyTrigger within 0.5
frames 5
expect active GameManager.pickKeyCutscene
wait 8.2
expect active UIManager.winPanel
expect pref unlockLevel_2 1
""",
    """\
# Level 2: the door key from the store room's workbench, then the Joker's
# main door, which it unlocks.
expect pref CurrentLevel 2
walk to GameManager.mainDoorKey_Item within 1
look at GameManager.mainDoorKey_Item
frames 1
interact
expect inventory "Door key"
walk to /World/JokerHome/MainDoorLocked/Leaf within 1.3
look at /World/JokerHome/MainDoorLocked/Leaf
frames 1
interact
expect field UIManager.isLevelWin true
wait 2.1
expect active UIManager.winPanel
expect pref unlockLevel_3 1
""",
    """\
# Level 3: the bed-room key from the kitchen, then the locked inside door.
expect pref CurrentLevel 3
walk to /World/JokerHome/BedRoomKey within 1.3
look at /World/JokerHome/BedRoomKey
frames 1
interact
expect inventory "Bed-room key"
walk to /World/JokerHome/InsideDoorLocked/Door/Leaf within 1.3
look at /World/JokerHome/InsideDoorLocked/Door/Leaf
frames 1
interact
expect field UIManager.isLevelWin true
wait 2.1
expect active UIManager.winPanel
expect pref unlockLevel_4 1
""",
    """\
# Level 4: the axe on its block by the yard's shed, out of the guard's reach.
expect pref CurrentLevel 4
walk to /World/Levels/Level4/Axe within 1.2
look at /World/Levels/Level4/Axe
frames 1
interact
expect field UIManager.isLevelWin true
expect field GameManager.isLevelFail false
wait 2.1
expect active UIManager.winPanel
expect pref unlockLevel_5 1
""",
    """\
# Level 5: out of the yard's east gate to the cage room; its door swings out
# into the yard, so the player opens it from the way's end, clear of its
# leaf, and walks into the room.
expect pref CurrentLevel 5
walk to /World/Path/YardToCage within 0.3
look at /World/CageRoom/KidCageRoomDoor/Leaf
move 1 0 0.05
frames 1
interact
wait 1
walk to /World/Levels/Level5/CageRoomTrigger within 3
look at /World/Levels/Level5/CageRoomTrigger
move 1 0 1.5
expect field UIManager.isLevelWin true
wait 2.1
expect active UIManager.winPanel
expect pref unlockLevel_6 1
""",
    """\
# Level 6: the axe in hand, the guard within a throw but not within his
# reach; the thrown axe flies to him and kills him.
expect pref CurrentLevel 6
expect active UIManager.throwButton
walk to GameManager.enemyGuard within 6
look at GameManager.enemyGuardCenter
tap UIManager.throwButton
wait 2
expect field UIManager.isLevelWin true
expect field GameManager.isLevelFail false
wait 2.1
expect active UIManager.winPanel
expect pref unlockLevel_7 1
""",
    """\
# Level 7: the guard cutscene, then through the bed room's door to the
# electric gun.
expect pref CurrentLevel 7
expect active GameManager.guardCutscene
wait 9.2
expect inactive GameManager.guardCutscene
walk to /World/JokerHome/InsideDoorUnlocked/Door/Leaf within 1.3
look at /World/JokerHome/InsideDoorUnlocked/Door/Leaf
frames 1
interact
wait 1
walk to /World/Levels/Level7/ElectricGun within 1.2
look at /World/Levels/Level7/ElectricGun
frames 1
interact
expect field UIManager.isLevelWin true
wait 2.1
expect active UIManager.winPanel
expect pref unlockLevel_8 1
""",
    """\
# Level 8: the gun in hand, the Joker on his walk round the hall, shot from
# outside his reach.
expect pref CurrentLevel 8
expect active UIManager.shotButton
walk to GameManager.Joker within 6
look at GameManager.Joker
tap UIManager.shotButton
frames 2
expect field UIManager.isLevelWin true
expect field GameManager.isLevelFail false
wait 2.1
expect active UIManager.winPanel
expect pref unlockLevel_9 1
""",
    """\
# Level 9: the cage key, then the cage's door; the child escapes in the
# cutscene, whose end wins the last level.
expect pref CurrentLevel 9
walk to GameManager.cage_LockKey_Item within 1
look at GameManager.cage_LockKey_Item
frames 1
interact
expect inventory "Cage key"
walk to /World/CageRoom/OpenCloseCage/Cage/Leaf within 1.3
look at /World/CageRoom/OpenCloseCage/Cage/Leaf
frames 1
interact
wait 3.1
expect active GameManager.leavingHomeCutscene
wait 12.1
expect field PlayerController.frozen true
expect active UIManager.winPanel
expect inactive UIManager.NextButton
""",
]

# Each catch, from the level's start pose: the chaser reaches the player.
CATCHES = {
    4: """\
# Level 4: the player walks up to the guard instead of the axe; inside 2 m
# he runs at him and catches him at 1 m.
expect pref CurrentLevel 4
walk to GameManager.enemyGuard within 1.8
wait 1
expect log "Vessik: Guard running"
expect field GameManager.isLevelFail true
expect active UIManager.failPanel
expect field PlayerController.frozen true
expect field UIManager.isLevelWin false
""",
    6: """\
# Level 6: the player walks up to the guard instead of throwing the axe.
expect pref CurrentLevel 6
walk to GameManager.enemyGuard within 1.8
wait 1
expect log "Vessik: Guard running"
expect field GameManager.isLevelFail true
expect active UIManager.failPanel
expect field PlayerController.frozen true
expect field UIManager.isLevelWin false
""",
    8: """\
# Level 8: the player walks up to the Joker instead of shooting; inside 3 m
# he runs at him and catches him at 1 m.
expect pref CurrentLevel 8
walk to GameManager.Joker within 2.5
wait 3
expect log "Vessik: Joker running"
expect field GameManager.isLevelFail true
expect active UIManager.failPanel
expect field PlayerController.frozen true
expect field UIManager.isLevelWin false
""",
}

HEAD = "# Made by tools/walkthrough/make_walkthroughs.py (edit there).\n"


def played(levels):
    """The opening and the wins of `levels` (0, 1, ...), Next between them."""
    return OPENING + "".join(("\n" if n == 0 else NEXT + "\n") + LEVELS[n] for n in levels)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    scripts = os.path.join(root, "assets", "scripts")
    files = {"walkthrough": "# The whole game: a fresh install from the splash screen through the menus,\n"
                            "# winning all ten levels in order.\n" + played(range(10))}
    for n in range(10):
        files[f"walkthrough-level-{n}"] = (f"# The game played from a fresh install up to the win of level {n}.\n" +
                                          played(range(n + 1)))
    for n, catch in CATCHES.items():
        files[f"catch-level-{n}"] = (f"# The game played from a fresh install to level {n}, where the player is caught.\n" +
                                    played(range(n)) + NEXT + "\n" + catch)
    for name, text in files.items():
        with open(os.path.join(scripts, name + ".play"), "w") as f:
            f.write(HEAD + text)


if __name__ == "__main__":
    main()
