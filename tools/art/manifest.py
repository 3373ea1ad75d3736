"""Every model file: the script that builds it, the nodes it must have and its clips.

make_all.py builds from this list and check_models.py checks the files against it.
"preview" lists what the contact sheet shows for a file (file#Node for one node,
file@clip@seconds for a pose); without it the sheet shows the whole file at rest.
"""

ROCK_NODES = ["Full", "Half", "Small"]

MODELS = [
    {"file": "miner.glb", "script": "miner",
     "nodes": ["Miner", "Body", "Head", "ArmL", "ArmR", "Pickaxe", "LegL", "LegR"],
     "clips": ["idle", "run", "dig"], "preview": ["miner.glb", "miner.glb@run@0.12", "miner.glb@dig@0.2"]},
    {"file": "soldier.glb", "script": "soldier",
     "nodes": ["Soldier", "Head", "Body", "LeftArm", "RightArm", "LeftLeg", "RightLeg", "Gun", "Muzzle"]},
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
]
