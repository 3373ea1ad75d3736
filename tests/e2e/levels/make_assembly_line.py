# Run from the repository root: python3 tests/e2e/levels/make_assembly_line.py
# Builds the assembly-line test level from the outpost's player, ground and
# army command, and the touch script that plays it.
import json, re, math
src = open('content/levels/outpost.json').read()
outpost = json.loads(re.sub(r'^\s*//.*$', '', src, flags=re.M))
keep = {'settings', 'navSurface', 'ground', 'player', 'playerBody', 'playerHead', 'arm', 'armMesh', 'pickaxe',
        'canvas', 'inventory', 'armyPanel', 'armyCounter', 'army'} | {f'anchor{i}' for i in range(8)}
objs = [o for o in outpost['objects'] if o.get('id') in keep]
for o in objs:
    if o['id'] == 'player':
        for c in o['components']:
            if c['type'] == 'CollectManager': c['fields']['stackLimit'] = 20
    if o['id'] == 'army':
        f = o['components'][0]['fields']
        for k in ('GameOverUI', 'KonfetiFX', 'FireWorksFX', 'VictorySound'): f.pop(k, None)
posts = []
for i in range(12):
    objs.append({'id': f'post{i}', 'name': f'Post{i}', 'position': [-5.5 + 2.2 * (i % 6), 0, -13 - 2 * (i // 6)]})
def furnace(id, tmpl, at):
    return {'id': id, 'template': tmpl, 'position': at,
            'components': [{'type': 'MachineManager', 'fields': {'machineLevel': 10, '_collectAreaCount': 10}}]}
objs += [
    {'id': 'ironMine', 'template': 'templates/economy/IronMine.json', 'position': [4, 0, 0]},
    {'id': 'copperMine', 'template': 'templates/economy/CopperMine.json', 'position': [-4, 0, 0]},
    furnace('ironFurnace', 'templates/economy/IronFurnace.json', [4, 0, 9]),
    furnace('copperFurnace', 'templates/economy/CopperFurnace.json', [-4, 0, 9]),
    {'id': 'assembly', 'template': 'templates/economy/AssemblyMachine.json', 'position': [0, 0, -8],
     'components': [{'type': 'MergeMachineController', 'fields': {'inputResource': [
         {'resourcePerBody': 1, 'objectType': kind, 'points': [{'ref': f'assembly/{n}Way{k}'} for k in range(3)],
          'dropArea': {'ref': f'assembly/{n}Pile'}} for kind, n in (('IronIngot', 'iron'), ('CopperIngot', 'copper'))]}}]},
    # far away, so that the level is not won the moment a soldier looks for a target
    {'id': 'building', 'template': 'templates/combat/EnemyBuilding.json', 'position': [0, 0, 40]},
]
level = {'name': 'assembly_line', 'layers': outpost['layers'], 'ignoreCollisions': outpost['ignoreCollisions'], 'objects': objs}
head = ('// Test level: one rock and one furnace of each metal, and the assembly machine\n'
        '// behind the start; tests/e2e/assembly_line.input plays it by touch from ore to\n'
        '// the first soldier at its post.\n')
open('tests/e2e/levels/assembly_line.json', 'w').write(head + json.dumps(level, indent=2) + '\n')

# --- the touch script: straight walks between points at the walking speed
SPEED = 5.0
HOME = (360, 640)
PULL = 60
lines = ['# Plays tests/e2e/levels/assembly_line.json by touch: dig both rocks, feed both',
         '# furnaces, carry the ingots to the assembly machine and let it build a soldier.',
         '# Made by walking straight lines at the character\'s speed (5 units a second).']
t = 0.1
pos = [0.0, 0.0]
def walk(to, note, extra=0.0, short=0.0):
    """Walks toward `to`, stopping `short` of it (against a rock), pushing on for `extra` seconds."""
    global t, pos
    dx, dz = to[0] - pos[0], to[1] - pos[1]
    d = math.hypot(dx, dz)
    ux, uz = dx / d, dz / d
    to = (to[0] - ux * short, to[1] - uz * short)
    d -= short
    x, y = HOME[0] + PULL * ux, HOME[1] + PULL * uz
    lines.append(f'{t:.2f} touch down 0 {HOME[0]} {HOME[1]}   # {note}')
    lines.append(f'{t + 0.05:.2f} touch move 0 {x:.0f} {y:.0f} over 0.05')
    t += 0.05 + d / SPEED + extra
    lines.append(f'{t:.2f} touch up 0')
    t += 0.3
    pos = list(to)
def wait(seconds, note):
    global t
    lines.append(f'# {note}: {seconds} s')
    t += seconds
ROCK = 1.05  # from a rock's centre to the character's, pressed against it
walk((4, 0), 'east into the iron rock', 0.3, ROCK)
wait(6.0, 'dig it out')
walk((4, 5.8), 'to the iron furnace\'s input area')
walk((-4, 0), 'west into the copper rock', 0.3, ROCK)
wait(6.0, 'dig it out')
walk((-4, 5.8), 'to the copper furnace\'s input area')
wait(38.0, 'both furnaces smelt')
walk((8.6, 5.8), 'round the iron furnace')
walk((8.6, 9), 'onto its output')
wait(1.0, 'take the iron ingots')
walk((8.6, 5.8), 'back round')
walk((0.6, 5.8), 'below the copper output')
walk((0.6, 9), 'onto it')
wait(1.0, 'take the copper ingots')
walk((3.1, -5.5), 'south, past the rocks\' places')
walk((3.1, -8.4), 'onto the machine\'s copper stockpile')
walk((3.1, -5.5), 'out in front')
walk((-3.1, -5.5), 'across')
walk((-3.1, -8.4), 'onto its iron stockpile')
lines.append(f'# the machine takes one of each every ~1.5 s; then the soldier walks to its post (end ~{t:.0f} s)')
open('tests/e2e/assembly_line.input', 'w').write('\n'.join(lines) + '\n')
print('script ends', t)
