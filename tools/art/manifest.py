"""Every model file: the script that builds it, the nodes it must have and its clips.

make_all.py builds from this list and check_models.py checks the files against it.
"preview" lists what the contact sheet shows for a file (file#Node for one node,
file@clip@seconds for a pose); without it the sheet shows the whole file at rest.
"turn" shows the file's -z side on the sheet, for models whose working side faces -z.
"once" names clips that play once, so the check does not hold them to loop.
"""

PROPS = ["tree_round", "tree_pine", "bush", "stones", "fence", "crate", "barrel", "grass", "flowers",
         "path_tile", "area_pad", "ground_tile", "yard", "boulder", "log_pile", "lamp", "signpost",
         "post_marker"]


def _camel(name):
    return "".join(part.capitalize() for part in name.split("_"))


ROCK_NODES = ["Full", "Half", "Small"]

MODELS = [
    {"file": "miner.glb", "script": "miner",
     "nodes": ["Miner", "Body", "Head", "ArmL", "ArmR", "Pickaxe", "LegL", "LegR"],
     "clips": ["idle", "run", "dig"], "preview": ["miner.glb", "miner.glb@run@0.12", "miner.glb@dig@0.2"]},
    {"file": "soldier.glb", "script": "soldier",
     "nodes": ["Soldier", "Head", "Body", "LeftArm", "RightArm", "LeftLeg", "RightLeg", "Gun", "Muzzle"],
     "clips": ["idle", "walk", "shoot"], "preview": ["soldier.glb", "soldier.glb@walk@0.15", "soldier.glb@shoot@0.06"]},
    {"file": "rock_iron.glb", "script": "resources", "builder": "build_rock", "args": ["iron"],
     "nodes": ["IronRock"] + ROCK_NODES, "preview": [f"rock_iron.glb#{n}" for n in ROCK_NODES]},
    {"file": "rock_copper.glb", "script": "resources", "builder": "build_rock", "args": ["copper"],
     "nodes": ["CopperRock"] + ROCK_NODES, "preview": [f"rock_copper.glb#{n}" for n in ROCK_NODES]},
    {"file": "ore_iron.glb", "script": "resources", "builder": "build_ore", "args": ["iron"],
     "nodes": ["IronOre", "Chunk"]},
    {"file": "ore_copper.glb", "script": "resources", "builder": "build_ore", "args": ["copper"],
     "nodes": ["CopperOre", "Chunk"]},
    {"file": "ingot_iron.glb", "script": "resources", "builder": "build_ingot", "args": ["iron"],
     "nodes": ["IronIngot", "Bar"]},
    {"file": "ingot_copper.glb", "script": "resources", "builder": "build_ingot", "args": ["copper"],
     "nodes": ["CopperIngot", "Bar"]},
    {"file": "furnace_iron.glb", "script": "machines", "builder": "build_furnace", "args": ["iron"],
     "nodes": ["IronFurnace", "Body", "Press", "PressHead1", "PressHead2", "Belt", "BeltSurface"], "turn": True},
    {"file": "furnace_copper.glb", "script": "machines", "builder": "build_furnace", "args": ["copper"],
     "nodes": ["CopperFurnace", "Body", "Press", "PressHead1", "PressHead2", "Belt", "BeltSurface"], "turn": True},
    {"file": "assembly_machine.glb", "script": "machines", "builder": "build_assembly",
     "nodes": ["AssemblyMachine", "Body", "Head", "Door", "Spawn"]},
    {"file": "defender.glb", "script": "campaign", "builder": "build_defender",
     "nodes": ["Defender", "Base", "Turret", "Muzzle"]},
    {"file": "enemy_building.glb", "script": "campaign", "builder": "build_building",
     "nodes": ["EnemyBuilding", "House", "Hex1", "Hex2", "Hex3", "FlagPole", "Flag", "TargetPoint"], "turn": True},
    {"file": "flag_player.glb", "script": "campaign", "builder": "build_player_flag", "nodes": ["PlayerFlag", "Flag"]},
    {"file": "chest.glb", "script": "campaign", "builder": "build_chest", "nodes": ["Chest", "Base", "Lid"],
     "clips": ["open"], "once": ["open"], "preview": ["chest.glb", "chest.glb@open@0.4"], "turn": True},
    {"file": "unlock_pad.glb", "script": "campaign", "builder": "build_unlock_pad", "nodes": ["UnlockPad", "Pad"]},
    {"file": "attack_pad.glb", "script": "campaign", "builder": "build_attack_pad", "nodes": ["AttackPad", "Pad"]},
    {"file": "auto_miner.glb", "script": "world", "builder": "build_auto_miner",
     "nodes": ["AutoMiner", "Rail", "Winch", "Cart", "Seat"]},
    {"file": "island_large.glb", "script": "world", "builder": "build_island", "args": ["IslandLarge", 48, 60, 7],
     "nodes": ["IslandLarge"]},
    {"file": "island_small.glb", "script": "world", "builder": "build_island", "args": ["IslandSmall", 26, 26, 9],
     "nodes": ["IslandSmall"]},
] + [{"file": f"props/{name}.glb", "script": "world", "builder": f"build_{name}", "nodes": [_camel(name)]}
     for name in PROPS]
