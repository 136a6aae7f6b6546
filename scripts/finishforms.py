# The two finishes as template objects, in the forms the level generator asks for: the score
# tower (its number of cubes) and the mannequin avenue (its length and which places hold a
# thief). scripts/finishart writes the default forms; scripts/levelgen writes the others a level
# asks for, each under a name that tells its form.
import json, os

TOWER_CUBES = 10          # the default column
CUBE_H = 0.9              # height of a cube (a cube's slot: the cube is 0.96 of it)
CUBE_W = 1.6              # width of the column
AVENUE_PAIRS = 3          # mannequins a side in the default avenue
AVENUE_THIEVES = ("right0",)
AVENUE_STEP = 5.0         # metres between two mannequins of one side


def comp(t, **f):
    c = {"type": t}
    if f: c["fields"] = f
    return c


def obj(id, parent=None, pos=None, rot=None, scale=None, comps=None, name=None, tag=None, active=None):
    o = {"id": id}
    if name: o["name"] = name
    if tag: o["tag"] = tag
    if active is not None: o["active"] = active
    if parent: o["parent"] = parent
    t = {}
    if pos is not None: t["position"] = pos
    if rot is not None: t["rotation"] = rot
    if scale is not None: t["scale"] = scale
    if t: o["transform"] = t
    if comps: o["components"] = comps
    return o


def num(x):
    """A whole number written as one (7, not 7.0), so the default forms keep their bytes."""
    return int(x) if float(x).is_integer() else x


def mesh(m, mat):
    return comp("MeshRenderer", mesh=m, material=mat)


def ref(x):
    return {"ref": x}


WRITTEN = set()   # the forms written by this run


def write(assets, path, objects):
    WRITTEN.add(path)
    full = os.path.join(assets, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write('{\n  "objects": [\n')
        f.write(',\n'.join('    ' + json.dumps(o) for o in objects))
        f.write('\n  ]\n}\n')


def tower_path(cubes):
    return "templates/course/Tower.template" if cubes == TOWER_CUBES else "templates/course/Tower%d.template" % cubes


# Where the hand stands when it has come up, on the right of the track beside the runner (who
# stops some 5 m before the column) pointing up at the column, and where it waits under the
# ground until then (the finish brings it up in 0.35 s).
HAND_TARGET = ([1.75, 1.1, -5.2], [0, -20, 20])
HAND_START = [1.75, -2.8, -5.2]


def glove(parent):
    """A white cartoon glove with its index finger up, pointing the way the marker climbs."""
    g = "HandGlove"
    return [
        obj("glove", parent=parent, scale=[1.6, 1.6, 1.6]),
        obj("palm", parent="glove", scale=[0.5, 0.46, 0.26], comps=[mesh("box", g)]),
        obj("knuckles", parent="glove", pos=[0.06, 0.2, -0.05], scale=[0.36, 0.16, 0.3], comps=[mesh("capsule", g)]),
        obj("finger", parent="glove", pos=[-0.15, 0.46, 0], scale=[0.15, 0.52, 0.16], comps=[mesh("capsule", g)]),
        obj("thumb", parent="glove", pos=[0.3, 0.06, -0.04], rot=[0, 0, -40], scale=[0.14, 0.34, 0.15], comps=[mesh("capsule", g)]),
        obj("cuff", parent="glove", pos=[0, -0.32, 0], scale=[0.6, 0.16, 0.36], comps=[mesh("cylinder", "TowerGold")]),
    ]


def tower(cubes=TOWER_CUBES, interval=5):
    """The score tower with `cubes` cubes standing for `interval` points each (a level sets its
    own interval and the faces' numbers through overrides)."""
    n = cubes
    t = [obj("tower", name="Score Tower", comps=[
            comp("BoxCollider", isTrigger=True, size=[6, 4, 0.6], center=[0, 2, -3.2]),
            comp("TowerFinish", hand=ref("hand"), handTarget=ref("handTarget"), towerCam=ref("towerCam"),
                 dollarParent=ref("dollar"), lowestCube=ref("lowestCube"), highestCube=ref("highestCube"),
                 lowestScore=0, highestScore=interval * (n - 1), interval=interval,
                 towerCubes=[ref(f"cube{i}") for i in range(n)], highScoreCube=ref("highScore"),
                 highScoreCam=ref("highScoreCam"), dollarPositionOffset=0.0, mannequinList=ref("tower/MannequinList")),
            comp("MannequinList", leftMannequins=[ref(f"parkL{i}") for i in range(3)],
                 rightMannequins=[ref(f"parkR{i}") for i in range(3)])]),
         obj("base", parent="tower", pos=[0, -0.05, 0], scale=[3.2, 0.1, 3.2], comps=[mesh("box", "TowerBase")]),
         obj("lowestCube", parent="tower", name="Lowest Reference", pos=[0, CUBE_H / 2, 0]),
         obj("highestCube", parent="tower", name="Highest Reference", pos=[0, CUBE_H / 2 + CUBE_H * (n - 1), 0]),
         obj("handTarget", parent="tower", name="Hand Target", pos=HAND_TARGET[0], rot=HAND_TARGET[1]),
         obj("hand", parent="tower", name="Hand", pos=HAND_START, rot=HAND_TARGET[1])]
    t += glove("hand")
    # The widening pulse scales a cube's x to 1.2, so cubes are of unit width inside a column
    # that gives them their size.
    t.append(obj("column", parent="tower", scale=[CUBE_W, 1, CUBE_W]))
    for i in range(n):
        t.append(obj(f"cube{i}", parent="column", name=f"Cube {i}", pos=[0, CUBE_H / 2 + CUBE_H * i, 0],
                     scale=[1, CUBE_H * 0.96, 1], comps=[mesh("box", "TowerCubeA" if i % 2 == 0 else "TowerCubeB")]))
        t.append(obj(f"face{i}", parent=f"cube{i}", pos=[0, 0, -0.51],
                     scale=[0.01 / CUBE_W, 0.01 / (CUBE_H * 0.96), 0.01 / CUBE_W],
                     comps=[comp("Canvas", renderMode=1), comp("AnchoredRect", size=[140, 80])]))
        t.append(obj(f"faceText{i}", parent=f"face{i}", comps=[
            comp("AnchoredRect", anchorMin=[0, 0], anchorMax=[1, 1], size=[0, 0]),
            comp("TextLabel", text=str(i * interval), fontSize=60, color=[1, 1, 1, 1])]))
    plate_y = 0.002 / (CUBE_H * 0.96)
    # A column taller than the default one is seen from further back.
    back = max(0, n - TOWER_CUBES) * CUBE_H * 2.0
    t += [
        obj("highScore", parent="tower", name="High Score", active=False, pos=[0, CUBE_H / 2, 0],
            scale=[CUBE_W, CUBE_H * 0.96, CUBE_W], comps=[mesh("box", "TowerGold")]),
        obj("plate", parent="highScore", scale=[1, plate_y, 1]),
        obj("hsLabel", parent="plate", pos=[0, 0, -0.52], scale=[0.01 / CUBE_W, 0.01 / 0.002, 0.01 / CUBE_W],
            comps=[comp("Canvas", renderMode=1), comp("AnchoredRect", size=[150, 84]),
                   comp("Image", color=[0.55, 0.3, 0.0, 0.9], raycastTarget=False)]),
        obj("hsText", parent="hsLabel", comps=[comp("AnchoredRect", anchorMin=[0, 0], anchorMax=[1, 1], size=[0, 0]),
            comp("TextLabel", text="0", fontSize=56, color=[1, 1, 1, 1])]),
        obj("dollar", parent="tower", name="Dollar Marker", pos=[-1.75, 0, -0.4]),
        obj("dollarBill", parent="dollar", pos=[0, 0.45, 0], rot=[-90, 0, 0], scale=[1.5, 1.5, 1.5],
            comps=[mesh("DollarBill", "DollarBill")]),
        obj("dollarArrow", parent="dollar", pos=[0.82, 0.45, 0], rot=[0, 0, 45], scale=[0.34, 0.34, 0.1],
            comps=[mesh("box", "MoneyGreen")]),
        obj("towerCam", parent="tower", name="Tower Camera", active=False, pos=[-6, num(5 + back * 0.3), num(-19 - back)],
            rot=[4, 21, 0], comps=[comp("VirtualCamera", priority=30, fieldOfView=55, blendSeconds=0.8)]),
        obj("highScoreCam", parent="tower", name="High Score Camera", active=False,
            pos=[-5, num(5.5 + back * 0.3), num(-17 - back)], rot=[5, 20, 0],
            comps=[comp("VirtualCamera", priority=40, fieldOfView=55, blendSeconds=0.6)]),
    ]
    for side, x in (("L", -2.6), ("R", 2.6)):
        for i in range(3):
            t.append(obj(f"park{side}{i}", parent="tower", name=f"Park {side}{i}", pos=[x, 1.0, -0.2 + i * 1.5], rot=[0, 0, 0]))
            t.append(obj(f"pedestal{side}{i}", parent="tower", pos=[x, 0.15, -0.2 + i * 1.5], scale=[0.9, 0.3, 0.9],
                         comps=[mesh("cylinder", "MannequinStand")]))
    return t


def avenue_path(pairs, thieves):
    if pairs == AVENUE_PAIRS and tuple(thieves) == AVENUE_THIEVES:
        return "templates/course/MannequinAvenue.template"
    return "templates/course/MannequinAvenue%d%s.template" % (pairs, "".join("-" + t for t in thieves))


def avenue_length(pairs):
    """Metres from the avenue's start to its last mannequin."""
    return (pairs - 1) * AVENUE_STEP + AVENUE_STEP / 2


def avenue(pairs=AVENUE_PAIRS, thieves=AVENUE_THIEVES):
    """The avenue: `pairs` mannequins a side, left and right in turn 2.5 m apart, on a carpet
    between two ropes; the places named in `thieves` ("left0", "right2", ...) hold a thief."""
    names = {f"{side}{i}" for side in ("left", "right") for i in range(pairs)}
    unknown = [t for t in thieves if t not in names]
    assert not unknown, "no mannequin place %s in an avenue of %d a side" % (unknown[0], pairs)
    length = avenue_length(pairs)
    av = [obj("avenue", name="Mannequin Avenue", comps=[comp("MannequinList",
            leftMannequins=[ref(f"left{i}") for i in range(pairs)],
            rightMannequins=[ref(f"right{i}") for i in range(pairs)])]),
          obj("carpet", parent="avenue", pos=[0, 0.012, num(length / 2 + 0.75)], scale=[3.2, 0.02, num(length + 4.5)],
              comps=[mesh("box", "AvenueCarpet")])]
    for side, x, rot in (("left", -2.7, 90), ("right", 2.7, -90)):
        for i in range(pairs):
            z = i * AVENUE_STEP + (0 if side == "left" else AVENUE_STEP / 2)
            thief = f"{side}{i}" in thieves
            tmpl = "templates/course/ThiefMannequin.template" if thief else "templates/course/Mannequin.template"
            av.append({"id": f"{side}{i}", "template": tmpl, "parent": "avenue",
                       "name": ("Thief" if thief else "Mannequin") + f" {side} {i}",
                       "transform": {"position": [x, 0, z], "rotation": [0, rot, 0]}})
    posts = int(round((length + 2) / 3.6)) + 1
    for side, x in (("L", -1.75), ("R", 1.75)):
        for i in range(posts):
            av.append(obj(f"post{side}{i}", parent="avenue", pos=[x, 0.45, i * 3.6 - 0.5], scale=[0.1, 0.9, 0.1],
                          comps=[mesh("cylinder", "AvenueRope")]))
        av.append(obj(f"rope{side}", parent="avenue", pos=[x, 0.82, (posts - 1) * 1.8 - 0.5],
                      scale=[0.05, 0.05, (posts - 1) * 3.6], comps=[mesh("box", "AvenueRope")]))
    return av


def remove_unused_forms(assets):
    """Deletes the forms other than the defaults that this run did not write (a level that
    changed its form leaves none behind)."""
    import glob
    defaults = {tower_path(TOWER_CUBES), avenue_path(AVENUE_PAIRS, AVENUE_THIEVES)}
    for pattern in ("Tower*.template", "MannequinAvenue*.template"):
        for full in glob.glob(os.path.join(assets, "templates", "course", pattern)):
            path = "templates/course/" + os.path.basename(full)
            if path not in defaults and path not in WRITTEN:
                os.remove(full)
