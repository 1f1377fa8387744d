#!/usr/bin/env python3
"""Writes the gameplay world's prefabs into assets/prefabs/world/.

The world is greybox geometry: walls, floors and props are boxes and
cylinders with a collider and a textured look, laid out on a plan of about
90 x 60 m (x east, z north, y up, metres). One prefab an area; world.json
puts them together with the light, the ground, the navigation surface, the
level roots and the start poses. The output is the same on every run.

    python3 tools/world/make_world.py [OUT_DIR]
"""

import json
import math
import os
import sys

# Layers: 9 the targets of the aiming rays (the Joker and the chasing guard:
# the game names it "Joker"), 8 what only the minimap camera draws, 10 roofs,
# which the minimap leaves out.
LAYER_JOKER = 9
LAYER_MAP_ONLY = 8
LAYER_ROOF = 10

WALL_H = 3.0
WALL_T = 0.3
DOOR_W = 1.6
DOOR_H = 2.3


def r(v):
    """Rounds for the file: millimetres are enough and keep the diffs calm."""
    if isinstance(v, (list, tuple)):
        return [r(x) for x in v]
    f = round(float(v), 3)
    return int(f) if f == int(f) else f


def tf(pos=None, rot=None, scale=None):
    t = {}
    if pos is not None and any(p != 0 for p in pos):
        t["position"] = r(pos)
    if rot is not None and any(p != 0 for p in rot):
        t["rotation"] = r(rot)
    if scale is not None and any(p != 1 for p in scale):
        t["scale"] = r(scale)
    return t


def obj(name, pos=None, rot=None, scale=None, components=None, children=None, **extra):
    o = {"name": name}
    for key in ("tag", "layer", "active", "prefab"):
        if key in extra:
            o[key] = extra.pop(key)
    t = tf(pos, rot, scale)
    if t:
        o["transform"] = t
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    for k, v in extra.items():
        o[k] = v
    return o


def mesh(kind="Box", color=None, texture=None, tscale=None):
    f = {"mesh": kind}
    if color:
        f["color"] = color
    if texture:
        f["texture"] = texture
    if tscale:
        f["textureScale"] = r(tscale)
    return {"type": "MeshRenderer", "fields": f}


def look(name, pos, scale, kind="Box", color=None, texture=None, tscale=None, rot=None, **extra):
    return obj(name, pos, rot, scale, [mesh(kind, color, texture, tscale)], **extra)


def box_collider(size, trigger=False, center=None):
    f = {"size": r(size)}
    if trigger:
        f["isTrigger"] = True
    if center:
        f["center"] = r(center)
    return {"type": "BoxCollider", "fields": f}


def kinematic():
    return {"type": "Rigidbody", "fields": {"isKinematic": True}}


# Materials: texture and tint, and how many metres one repeat of the texture covers.
MATERIALS = {
    "brick": ("brick", "#ffffff", 2.0),
    "brick-dark": ("brick", "#b9a9a0", 2.0),
    "plaster": ("plaster", "#fff4e0", 2.5),
    "plaster-blue": ("plaster", "#dfe9f2", 2.5),
    "plaster-green": ("plaster", "#e4efd8", 2.5),
    "wood": ("wood", "#ffffff", 2.0),
    "wood-dark": ("wood", "#a88a70", 2.0),
    "tiles": ("tiles", "#d6d2ca", 1.2),
    "grass": ("grass", "#ffffff", 4.0),
    "gravel": ("gravel", "#e6e2da", 1.6),
    "metal": ("metal", "#ffffff", 1.5),
    "metal-dark": ("metal", "#7a8088", 1.5),
    "roof": ("roof", "#ffffff", 2.0),
    "fabric": ("fabric", "#ffffff", 1.0),
    "ceiling": ("wood", "#f0dcc0", 2.4),
    "fabric-red": ("fabric", "#e89a9a", 1.0),
    "hedge": ("grass", "#7fa060", 1.5),
}


def mat_look(name, pos, size, material, rot=None, kind="Box", **extra):
    tex, tint, metres = MATERIALS[material]
    # The box's long faces get square repeats; its thin sides follow along.
    a, b = sorted([size[0], size[1], size[2]], reverse=True)[:2]
    return look(name, pos, size, kind, tint, tex, [max(1, a / metres), max(1, b / metres)], rot, **extra)


def solid(name, pos, size, material, yaw=0, **extra):
    """A static block: a collider at the object and its look as a child."""
    return obj(name, pos, [0, yaw, 0], None, [box_collider(size)],
               [mat_look("Look", None, size, material)], **extra)


def deco(name, pos, size, material, yaw=0, **extra):
    """A look without a collider (floors, rugs, trims)."""
    return mat_look(name, pos, size, material, [0, yaw, 0], **extra)


def face(name, pos, width, height, material, yaw, depth=0.01, **extra):
    """A box whose +z face is the one that shows: the box mesh maps a
    texture's rows along x and its columns along y on that face only, so
    walls turn to show it (outwards, and a second one inwards)."""
    tex, tint, metres = MATERIALS[material]
    return look(name, pos, [width, height, depth], "Box", tint, tex, [max(0.5, width / metres),
                                                                      max(0.5, height / metres)],
                [0, yaw, 0], **extra)


def sheet(name, pos, width, height, yaw, color, texture, tscale):
    """A one-sided upright picture facing +z turned by yaw: the Plane mesh
    stood up, so the texture runs upright and its back is not drawn (bars
    seen through from both sides take two, back to back)."""
    return look(name, pos, [width / 10, 1, height / 10], "Plane", color, texture, tscale, [90, yaw, 0])


def wall_seg(name, centre, length, h, t, out_yaw, outer, inner):
    """One piece of wall: its collider, the outer face and the inner one."""
    return obj(name, centre, [0, out_yaw, 0], None, [box_collider([length, h, t])], [
        face("Look", None, length, h, outer, 0, t),
        face("Inside", [0, 0, -(t / 2 + 0.006)], length, h, inner, 180)])


def wall(name, along_x, at, a0, a1, gaps, material, h, t, inner):
    # inner: (material, side) with side +1 when the room lies towards +z
    # (+x); the outer face looks the other way. None: the same both sides.
    inner_mat, side = inner if inner else (material, -1)
    if along_x:
        yaw = 0 if side < 0 else 180
    else:
        yaw = 90 if side < 0 else -90
    parts = []
    cuts = sorted((c - w / 2, c + w / 2) for c, w in gaps)
    start = a0
    n = 0

    def centre(mid, y):
        return [mid, y, at] if along_x else [at, y, mid]

    for a, b in cuts + [(a1, a1)]:
        if a - start > 0.01:
            parts.append(wall_seg(f"{name}{n}", centre((start + a) / 2, h / 2), a - start, h, t, yaw,
                                  material, inner_mat))
            n += 1
        if b > a:
            parts.append(wall_seg(f"{name}Lintel{n}", centre((a + b) / 2, (DOOR_H + h) / 2), b - a,
                                  h - DOOR_H, t, yaw, material, inner_mat))
            n += 1
        start = b
    return parts


def wall_x(name, z, x0, x1, gaps=(), material="brick", h=WALL_H, t=WALL_T, inner=None):
    """A wall along x at z from x0 to x1, with doorways (centre x, width)."""
    return wall(name, True, z, x0, x1, gaps, material, h, t, inner)


def wall_z(name, x, z0, z1, gaps=(), material="brick", h=WALL_H, t=WALL_T, inner=None):
    """A wall along z at x from z0 to z1, with doorways (centre z, width)."""
    return wall(name, False, x, z0, z1, gaps, material, h, t, inner)


def windows(name, along_x, at, spots, out_sign, t=WALL_T, sill=1.0, w=1.2, h=1.1):
    """Windows on a wall's both faces (looks only, one box a face, the
    window texture). out_sign: +1 when the outside lies towards +z (+x for a
    wall along z)."""
    group = []
    for i, spot in enumerate(spots):
        for side, sign in (("Out", out_sign), ("In", -out_sign)):
            off = sign * (t / 2 + 0.02)
            pos = [spot, sill + h / 2, at + off] if along_x else [at + off, sill + h / 2, spot]
            yaw = (0 if sign > 0 else 180) if along_x else (90 if sign > 0 else -90)
            group.append(look(f"Window{i}{side}", pos, [w, h, 0.03], color="#ffffff", texture="window",
                              rot=[0, yaw, 0]))
    return obj(name, children=group)


def roof(name, x0, x1, z0, z1, material="roof", y=WALL_H):
    """A slab over a building and a plain ceiling under it, both on the layer
    the minimap camera leaves out."""
    over = 0.4
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    tiles = deco("Tiles", [cx, y + 0.125, cz], [x1 - x0 + 2 * over, 0.25, z1 - z0 + 2 * over], material)
    # Seen from below: a box's bottom face runs the rows along x, the columns along z.
    tex, tint, metres = MATERIALS["ceiling"]
    ceiling = look("Ceiling", [cx, y - 0.01, cz], [x1 - x0, 0.02, z1 - z0], "Box", tint, tex,
                   [(x1 - x0) / metres, (z1 - z0) / metres])
    for o in (tiles, ceiling):
        o["layer"] = LAYER_ROOF
    # The ceiling first: from inside, the tiles behind it then fail the depth test.
    return obj(name, children=[ceiling, tiles], layer=LAYER_ROOF)


def floor(name, x0, x1, z0, z1, material, y=0.01):
    # A box's top face runs the texture's rows along z and its columns along x.
    tex, tint, metres = MATERIALS[material]
    return look(name, [(x0 + x1) / 2, y, (z0 + z1) / 2], [x1 - x0, 0.02, z1 - z0], "Box", tint, tex,
                [(z1 - z0) / metres, (x1 - x0) / metres])


def door_leaf(width, material="wood-dark", tag=None):
    """The leaf of a door hinged at its object: 1 width along +x, blocking
    while closed (a kinematic body: the navigation mesh leaves the doorway
    open, the walls around it are what it builds on)."""
    leaf = obj("Leaf", [width / 2, DOOR_H / 2, 0], None, None,
               [box_collider([width, DOOR_H, 0.08]), kinematic()],
               [mat_look("Look", None, [width, DOOR_H, 0.08], material),
                look("Knob", [width / 2 - 0.12, 0, -0.07], [0.08, 0.08, 0.06], color="#e0c060"),
                look("KnobBack", [width / 2 - 0.12, 0, 0.07], [0.08, 0.08, 0.06], color="#e0c060")])
    if tag:
        leaf["tag"] = tag
    return leaf


def glow(color="#ffd86b", radius=0.35, rate=14):
    """An item's glow: a looping particle effect on its own object."""
    return obj("Glow", [0, 0.1, 0], None, None, [
        {"type": "ParticleSystem", "fields": {"looping": True, "duration": 2, "emissionRate": rate,
                                              "lifetime": 1.4, "maxParticles": 40, "radius": radius}},
        {"type": "ParticleRenderer", "fields": {"color": color, "size": 0.09}}])


def pickup(name, pos, size, item, looks, yaw=0, key=None, inventory=False, tag=None, active=True,
           glow_color=None, label=None):
    fields = {"itemName": item}
    if key:
        fields["keyType"] = key
    if inventory:
        fields["inventoryItem"] = True
    if label:
        fields["label"] = label
    children = list(looks)
    if glow_color:
        children.append(glow(glow_color))
    extra = {}
    if tag:
        extra["tag"] = tag
    if not active:
        extra["active"] = False
    return obj(name, pos, [0, yaw, 0], None,
               [box_collider(size), kinematic(), {"type": "Pickup", "fields": fields}], children, **extra)


def key_looks(color):
    return [look("Bow", [-0.09, 0, 0], [0.08, 0.03, 0.08], "Cylinder", color, rot=[90, 0, 0]),
            look("Shaft", [0.04, 0, 0], [0.18, 0.025, 0.025], color=color),
            look("Bit", [0.11, 0, 0.025], [0.03, 0.025, 0.04], color=color)]


def table(name, pos, w, d, h=0.8, material="wood", yaw=0):
    top = h - 0.03
    legs = []
    for i, (sx, sz) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
        legs.append(mat_look(f"Leg{i}", [sx * (w / 2 - 0.06), top / 2, sz * (d / 2 - 0.06)],
                             [0.07, top, 0.07], material))
    return obj(name, pos, [0, yaw, 0], None, [box_collider([w, h, d], center=[0, h / 2, 0])],
               [mat_look("Top", [0, h - 0.03, 0], [w, 0.06, d], material)] + legs)


def crate(name, pos, s=0.9, yaw=0, material="wood"):
    return obj(name, [pos[0], s / 2, pos[1]], [0, yaw, 0], None, [box_collider([s, s, s])],
               [mat_look("Look", None, [s, s, s], material),
                mat_look("Band", None, [s + 0.02, 0.12, s + 0.02], "wood-dark")])


def tree(name, x, z, h=4.0, crown=3.0):
    return obj(name, [x, 0, z], None, None,
               [{"type": "CapsuleCollider", "fields": {"radius": 0.25, "height": h, "center": [0, h / 2, 0]}}],
               [look("Trunk", [0, h * 0.3, 0], [0.4, h * 0.3, 0.4], "Cylinder", "#8a6a4a", "wood", [1, 2]),
                look("Crown", [0, h * 0.65, 0], [crown, crown * 0.9, crown], "Sphere", "#8fbf6a", "grass", [2, 2]),
                look("Crown2", [0.5, h * 0.85, 0.3], [crown * 0.7, crown * 0.6, crown * 0.7], "Sphere", "#a4cf78",
                     "grass", [2, 2])])


def bush(name, x, z, s=1.2):
    return look(name, [x, s * 0.35, z], [s, s * 0.7, s], "Sphere", "#88b860", "grass", [1, 1])


def arrow(name, pos, yaw, color):
    """A direction guide on the ground: a shaft and a head, pointing along the
    object's +z once turned by yaw."""
    return obj(name, [pos[0], 0.03, pos[1]], [0, yaw, 0], None, None, [
        look("Shaft", [0, 0, -0.25], [0.22, 0.03, 0.8], color=color),
        look("HeadL", [-0.16, 0, 0.2], [0.14, 0.03, 0.55], color=color, rot=[0, 40, 0]),
        look("HeadR", [0.16, 0, 0.2], [0.14, 0.03, 0.55], color=color, rot=[0, -40, 0])])


def guides(name, points, color, every=2.2, active=True):
    """Arrows along a polyline, each pointing the way on."""
    arrows = []
    n = 0
    for (ax, az), (bx, bz) in zip(points, points[1:]):
        length = math.hypot(bx - ax, bz - az)
        yaw = math.degrees(math.atan2(bx - ax, bz - az))
        steps = max(1, int(length / every))
        for i in range(steps):
            k = (i + 0.5) / steps
            arrows.append(arrow(f"Arrow{n}", [ax + (bx - ax) * k, az + (bz - az) * k], yaw, color))
            n += 1
    extra = {} if active else {"active": False}
    return obj(name, None, None, None, None, arrows, **extra)


def marks(name, points):
    return obj(name, None, None, None, None, [obj(n, [x, 0, z]) for n, x, z in points])


# ---------------------------------------------------------------- characters

def humanoid(skin, shirt, trousers, height=1.0, hat=None, hair=None, extras=()):
    """Primitives in the shape of a person, feet at the origin, facing +z."""
    s = height
    parts = [
        look("LegL", [-0.12 * s, 0.42 * s, 0], [0.18 * s, 0.42 * s, 0.18 * s], "Capsule", trousers, "fabric", [1, 2]),
        look("LegR", [0.12 * s, 0.42 * s, 0], [0.18 * s, 0.42 * s, 0.18 * s], "Capsule", trousers, "fabric", [1, 2]),
        look("Body", [0, 1.12 * s, 0], [0.5 * s, 0.4 * s, 0.3 * s], "Capsule", shirt, "fabric", [1, 2]),
        look("ArmL", [-0.33 * s, 1.12 * s, 0], [0.13 * s, 0.36 * s, 0.13 * s], "Capsule", shirt, "fabric", [1, 2],
             rot=[0, 0, -8]),
        look("ArmR", [0.33 * s, 1.12 * s, 0], [0.13 * s, 0.36 * s, 0.13 * s], "Capsule", shirt, "fabric", [1, 2],
             rot=[0, 0, 8]),
        look("Head", [0, 1.63 * s, 0], [0.34 * s, 0.36 * s, 0.34 * s], "Sphere", skin),
        look("EyeL", [-0.07 * s, 1.67 * s, 0.15 * s], [0.05 * s, 0.06 * s, 0.04 * s], "Sphere", "#1b2230"),
        look("EyeR", [0.07 * s, 1.67 * s, 0.15 * s], [0.05 * s, 0.06 * s, 0.04 * s], "Sphere", "#1b2230"),
    ]
    if hair:
        parts.append(look("Hair", [0, 1.72 * s, -0.02 * s], [0.37 * s, 0.24 * s, 0.37 * s], "Sphere", hair))
    if hat:
        parts.append(look("Cap", [0, 1.8 * s, 0], [0.38 * s, 0.06 * s, 0.38 * s], "Cylinder", hat))
        parts.append(look("Peak", [0, 1.77 * s, 0.18 * s], [0.3 * s, 0.03 * s, 0.16 * s], color=hat))
    parts += list(extras)
    return parts


def animator(params, states, default):
    return {"type": "Animator", "fields": {
        "parameters": [{"name": p} for p in params],
        "states": [{"name": n, "conditions": [{"parameter": p}]} for n, p in states],
        "defaultState": default}}


def body_collider(height):
    # The aiming rays hit this box; kinematic, so it never pushes anyone and
    # the navigation mesh is not built round the character's start place.
    return [box_collider([0.6, height, 0.5], center=[0, height / 2, 0]), kinematic()]


def joker_prefab():
    extras = [
        look("Smile", [0, 1.57, 0.165], [0.16, 0.03, 0.02], color="#d02838"),
        look("Nose", [0, 1.63, 0.17], [0.05, 0.05, 0.05], "Sphere", "#e02020"),
        look("Tie", [0, 1.2, 0.16], [0.08, 0.3, 0.02], color="#3fbf3f"),
        obj("ElectricEffect", [0, 1.1, 0], None, None, [
            {"type": "ParticleSystem", "fields": {"looping": True, "duration": 1, "emissionRate": 80,
                                                  "lifetime": 0.25, "maxParticles": 60, "radius": 0.55}},
            {"type": "ParticleRenderer", "fields": {"color": "#9fe8ff", "size": 0.12}}], active=False),
    ]
    return obj("Joker", layer=LAYER_JOKER, components=[
        animator(["IsJokerRunning", "IsJokerDie", "walking"],
                 [("JokerDie", "IsJokerDie"), ("JokerRun", "IsJokerRunning"), ("JokerWalk", "walking")],
                 "JokerIdle"),
        {"type": "NavMeshAgent", "fields": {"speed": 2, "radius": 0.35, "height": 1.8, "acceleration": 10,
                                            "angularSpeed": 360, "stoppingDistance": 0.5}},
        {"type": "WaypointFollower", "fields": {"waypoints": ["."], "speed": 1.6, "walkBool": "walking"}},
    ] + body_collider(1.85), children=humanoid("#f2efe8", "#6a3a9a", "#4a2a70", 1.05, hair="#3fbf3f",
                                                extras=extras))


def guard_prefab():
    extras = [look("Belt", [0, 0.9, 0], [0.52, 0.08, 0.32], color="#20242a"),
              look("Baton", [0.36, 0.85, 0.05], [0.05, 0.25, 0.05], "Cylinder", "#20242a")]
    return obj("Guard", components=[
        animator(["walking"], [("GuardWalk", "walking")], "GuardIdle"),
        {"type": "NavMeshAgent", "fields": {"speed": 1.5, "radius": 0.35, "height": 1.8, "acceleration": 8}},
        {"type": "WaypointFollower", "fields": {"waypoints": ["."], "speed": 1.5, "walkBool": "walking"}},
    ] + body_collider(1.85), children=humanoid("#e0b896", "#2f4a78", "#26324a", 1.0, hat="#1d2a44",
                                                extras=extras))


def chasing_guard_prefab():
    extras = [look("Belt", [0, 0.9, 0], [0.52, 0.08, 0.32], color="#20242a"),
              look("Badge", [0.1, 1.25, 0.16], [0.06, 0.06, 0.02], color="#e8c040"),
              obj("Center", [0, 1.1, 0])]
    return obj("ChasingGuard", layer=LAYER_JOKER, components=[
        animator(["IsRunning", "IsDie"], [("GuardDie", "IsDie"), ("GuardRun", "IsRunning")], "GuardIdle"),
        {"type": "NavMeshAgent", "fields": {"speed": 3.2, "radius": 0.35, "height": 1.8, "acceleration": 12,
                                            "angularSpeed": 540, "stoppingDistance": 0.3}},
    ] + body_collider(1.9), children=humanoid("#d8a884", "#7a2f2f", "#2a2a30", 1.08, hat="#3a1a1a",
                                               extras=extras))


def child_prefab():
    return obj("Kid", components=[animator(["Look"], [("Look", "Look")], "Idle")],
               children=humanoid("#f0c8a0", "#f2c14e", "#3a6fd0", 0.62, hair="#6a4020"))


# ---------------------------------------------------------------- the areas

def house_prefab():
    # The player's house: 12 x 10 m at x -42..-30, z -19..-9, its door east.
    x0, x1, z0, z1 = -42, -30, -19, -9
    c = []
    c.append(floor("Floor", x0, x1, z0, z1, "wood"))
    c += wall_x("South", z0, x0, x1, material="plaster-green", inner=("plaster", 1))
    c += wall_x("North", z1, x0, x1, material="plaster-green", inner=("plaster", -1))
    c += wall_z("West", x0, z0, z1, material="plaster-green", inner=("plaster", 1))
    c += wall_z("East", x1, z0, z1, gaps=[(-14, DOOR_W)], material="plaster-green", inner=("plaster", -1))
    c += wall_z("Partition", -37, z0, z1, gaps=[(-12, DOOR_W)], material="plaster", t=0.15)
    c.append(roof("Roof", x0, x1, z0, z1))
    c.append(obj("Windows", children=[
        windows("South", True, z0, [-39.5, -33.5], -1), windows("North", True, z1, [-39.5, -33], 1),
        windows("West", False, x0, [-14], -1)]))
    c.append(deco("Rug", [-34, 0.025, -14], [3, 0.01, 2], "fabric-red"))
    # Two pictures either side of the door, and the family's clock above it.
    c.append(obj("Pictures", children=[
        obj("PictureNorth", [x1 - 0.19, 1.6, -11.6], [0, -90, 0], None, None, [
            look("Frame", None, [1.0, 0.75, 0.03], color="#6e4526", texture="wood"),
            look("Canvas", [0, 0, 0.02], [0.86, 0.61, 0.02], color="#9cc48a", texture="fabric"),
            look("Sun", [0.2, 0.12, 0.035], [0.14, 0.14, 0.01], "Sphere", "#f2c14e")]),
        obj("PictureSouth", [x1 - 0.19, 1.6, -16.4], [0, -90, 0], None, None, [
            look("Frame", None, [0.8, 0.9, 0.03], color="#6e4526", texture="wood"),
            look("Canvas", [0, 0, 0.02], [0.66, 0.76, 0.02], color="#d8b0c8", texture="fabric"),
            look("Face", [0, 0.08, 0.035], [0.22, 0.26, 0.01], "Sphere", "#f0c8a0")]),
        obj("Clock", [x1 - 0.19, 2.62, -14], [0, -90, 0], None, None, [
            look("Face", None, [0.36, 0.02, 0.36], "Cylinder", "#f4f1ea", rot=[90, 0, 0]),
            look("Hand", [0.0, 0.05, 0.03], [0.02, 0.12, 0.01], color="#20242a")])]))
    c.append(table("Table", [-33.5, 0, -16.5], 1.6, 0.9))
    c.append(solid("Sofa", [-35, 0.4, -10.1], [2.4, 0.8, 0.9], "fabric"))
    c.append(solid("Shelf", [-41.6, 1, -16], [0.5, 2, 2], "wood-dark"))
    c.append(obj("Bed", None, None, None, None, [
        solid("Frame", [-40, 0.25, -11], [1.6, 0.5, 2.2], "wood"),
        deco("Blanket", [-40, 0.52, -11.3], [1.5, 0.06, 1.5], "fabric"),
        deco("Pillow", [-40, 0.58, -10.3], [1.0, 0.14, 0.4], "plaster")]))
    c.append(obj("KidsBed", None, None, None, None, [
        solid("Frame", [-40.5, 0.2, -17.5], [1.0, 0.4, 1.6], "wood"),
        deco("Blanket", [-40.5, 0.42, -17.7], [0.95, 0.05, 1.1], "fabric-red")]))
    c.append(obj("Step", [-29.4, 0, -14], None, None, None, [deco("Look", [0, 0.02, 0], [1.2, 0.04, 2], "gravel")]))
    return obj("House", children=c)


def store_room_prefab():
    # The store room: 10 x 8 m at x -41..-31, z 14..22, its door east.
    x0, x1, z0, z1 = -41, -31, 14, 22
    c = [floor("Floor", x0, x1, z0, z1, "gravel")]
    c += wall_x("South", z0, x0, x1, material="wood", inner=("wood-dark", 1))
    c += wall_x("North", z1, x0, x1, material="wood", inner=("wood-dark", -1))
    c += wall_z("West", x0, z0, z1, material="wood", inner=("wood-dark", 1))
    c += wall_z("East", x1, z0, z1, gaps=[(18, DOOR_W)], material="wood", inner=("wood-dark", -1))
    c.append(roof("Roof", x0, x1, z0, z1))
    c.append(obj("Windows", children=[windows("South", True, z0, [-37, -33], -1, sill=1.3, w=1.0, h=0.8)]))
    c += [crate("Crate0", [-39.8, 15.2], 1.0, 10), crate("Crate1", [-39.6, 16.5], 0.8, -8),
          crate("Crate2", [-38.4, 15.3], 0.9, 25), crate("Crate3", [-32.5, 21], 0.9, 5)]
    c.append(solid("Shelf", [-36, 1, 21.6], [4, 2, 0.5], "wood-dark"))
    c.append(table("Workbench", [-34, 0, 15], 2.2, 0.9))
    c.append(obj("Barrel", [-40, 0, 20.5], None, None,
                 [{"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 1.1, "center": [0, 0.55, 0]}}],
                 [look("Look", [0, 0.55, 0], [0.8, 0.55, 0.8], "Cylinder", "#ffffff", "wood", [2, 1])]))
    # The main door's key on the workbench: shown in level 2, and in level 1
    # once the map was used and the door refused.
    c.append(pickup("MainDoorKey", [-34, 0.82, 15], [0.3, 0.08, 0.12], "Door key", key_looks("#e0b040"),
                    key="main-door", inventory=True, active=False, glow_color="#ffd86b"))
    return obj("StoreRoom", children=c)


def path_prefab():
    # The way between the areas: gravel strips, the direction guides of
    # level 1 and its key-pick trigger, and the map at the footprints' end.
    c = []
    strips = [
        ("HouseToStore", [-28, 0.012, 2], [2.4, 0.02, 34]),
        ("HouseDoor", [-29, 0.011, -14], [2.4, 0.02, 2.4]),
        ("StoreDoor", [-29.5, 0.011, 18], [3.4, 0.02, 2.4]),
        ("StoreToHome", [-10, 0.012, 18], [36, 0.02, 2.4]),
        ("ToMainDoor", [8, 0.013, 11], [2.4, 0.02, 16]),
        ("MainDoorApron", [11, 0.014, 4], [8, 0.02, 2.4]),
        ("Crossing", [-11, 0.011, -2], [34, 0.02, 2.4]),
        ("ToYardGate", [2, 0.012, -4], [2.4, 0.02, 4]),
        ("YardToCage", [22, 0.012, -18], [4.4, 0.02, 2.4]),
    ]
    for name, pos, size in strips:
        c.append(floor(name, pos[0] - size[0] / 2, pos[0] + size[0] / 2, pos[2] - size[2] / 2, pos[2] + size[2] / 2,
                       "gravel", pos[1]))
    # The map, where the footprints from the house end: tagged "Map", named
    # "Map-Item" (the name the game looks for when it is dropped from the bag).
    c.append(obj("MapStand", None, None, None, None, [crate("Crate", [-8, -3.4], 0.7, 15)]))
    c.append(pickup("Map-Item", [-8, 0.73, -3.4], [0.4, 0.05, 0.3], "Map",
                    [look("Sheet", None, [0.4, 0.02, 0.3], color="#efe2b8", texture="fabric"),
                     look("Ink", [0.05, 0.012, 0], [0.22, 0.005, 0.16], color="#b04030")],
                    yaw=-12, inventory=True, tag="Map", glow_color="#ffe680"))
    # Level 2's other key, by the path to the Joker's home.
    c.append(obj("KeyStump", [4, 0, 14], None, None,
                 [{"type": "CapsuleCollider", "fields": {"radius": 0.35, "height": 0.7, "center": [0, 0.35, 0]}}],
                 [look("Look", [0, 0.3, 0], [0.7, 0.3, 0.7], "Cylinder", "#b08a60", "wood", [2, 1])]))
    c.append(pickup("Key", [4, 0.64, 14], [0.3, 0.08, 0.12], "Key", key_looks("#c8c8d0"),
                    key="main-door", inventory=True, active=False, glow_color="#ffd86b", yaw=30))
    c.append(obj("Lamps", None, None, None, None, [
        lamp(f"Lamp{i}", x, z) for i, (x, z) in enumerate([(-26.6, -6), (-26.6, 8), (-20, 16.6), (-4, 16.6),
                                                          (9.4, 8), (-16, -0.6), (3.4, -5)])]))
    return obj("Path", children=c)


def lamp(name, x, z):
    return obj(name, [x, 0, z], None, None,
               [{"type": "CapsuleCollider", "fields": {"radius": 0.1, "height": 3, "center": [0, 1.5, 0]}}],
               [look("Post", [0, 1.5, 0], [0.12, 1.5, 0.12], "Cylinder", "#7a8088", "metal", [1, 2]),
                look("Light", [0, 3.1, 0], [0.35, 0.35, 0.35], "Sphere", "#fff1b8")])


def joker_home_prefab():
    # The Joker's home: 32 x 22 m at x 6..38, z 6..28. The hall (south, the
    # main door in its south wall), the kitchen (north-west, an open doorway)
    # and the bed room (north-east, behind the inside door).
    x0, x1, z0, z1 = 6, 38, 6, 28
    zi, xk = 17, 22
    c = [floor("HallFloor", x0, x1, z0, zi, "wood"),
         floor("KitchenFloor", x0, xk, zi, z1, "tiles"),
         floor("BedRoomFloor", xk, x1, zi, z1, "wood-dark")]
    c += wall_x("South", z0, x0, x1, gaps=[(13, DOOR_W)], material="brick", inner=("plaster-blue", 1))
    c += wall_x("North", z1, x0, x1, material="brick", inner=("plaster", -1))
    c += wall_z("West", x0, z0, z1, material="brick", inner=("plaster-blue", 1))
    c += wall_z("East", x1, z0, z1, material="brick", inner=("plaster", -1))
    c += wall_x("Inner", zi, x0, x1, gaps=[(12, DOOR_W), (30, DOOR_W)], material="plaster", t=0.2)
    c += wall_z("KitchenWall", xk, zi, z1, material="plaster", t=0.2)
    c.append(roof("Roof", x0, x1, z0, z1))
    c.append(obj("Windows", children=[
        windows("South", True, z0, [9, 18, 24, 30, 35], -1), windows("North", True, z1, [10, 17, 28, 35], 1),
        windows("West", False, x0, [10, 22], -1), windows("East", False, x1, [12, 22], 1)]))
    # The main door: hinged at the doorway's west edge. The locked form is the
    # key door itself (the game turns it open); the open form stands open.
    # Both start off: each level's set-up switches on the form it plays with.
    hinge = [13 - DOOR_W / 2, 0, z0]
    c.append(obj("MainDoorLocked", hinge, None, None,
                 [{"type": "KeyDoor", "fields": {"keyType": "main-door", "useUpKey": True}}],
                 [door_leaf(DOOR_W, "wood-dark")], tag="Outdoor", active=False))
    c.append(obj("MainDoorUnlocked", hinge, [0, -90, 0], None, None,
                 [obj("Leaf", [DOOR_W / 2, DOOR_H / 2, 0], None, None,
                      [box_collider([DOOR_W, DOOR_H, 0.08]), kinematic()],
                      [mat_look("Look", None, [DOOR_W, DOOR_H, 0.08], "wood-dark")])], active=False))
    # The inside door to the bed room, in two forms at one hinge. The locked
    # one locks its door as it comes on (a timeline's first marker), so the
    # game hears every try of it; its first child is the hinged leaf.
    ihinge = [30 - DOOR_W / 2, 0, zi]
    c.append(obj("InsideDoorLocked", None, None, None, [
        {"type": "Timeline", "fields": {"duration": 0.1, "wrapMode": "None", "markers": [
            {"time": 0, "event": [{"target": "./Door", "call": "SwingingDoor.LockExternally"}]}]}}],
        [obj("Door", ihinge, None, None, [{"type": "SwingingDoor"}],
             [door_leaf(DOOR_W, "wood")], tag="InsideLocked")], active=False))
    # The open form swings into the bed room, away from a player coming from
    # the hall, so its leaf never stands between him and the doorway.
    c.append(obj("InsideDoorUnlocked", None, None, None, None,
                 [obj("Door", ihinge, None, None, [{"type": "SwingingDoor", "fields": {"openAngle": -90}}],
                      [door_leaf(DOOR_W, "wood")])]))
    # Hall.
    c.append(solid("Sofa", [9, 0.4, 15.9], [3, 0.8, 0.9], "fabric-red"))
    c.append(table("HallTable", [18, 0, 11], 1.8, 1.0))
    c.append(solid("Cupboard", [37.5, 1, 10], [0.6, 2, 2.4], "wood-dark"))
    c.append(deco("Rug", [20, 0.025, 11], [6, 0.01, 3.5], "fabric-red"))
    c.append(pickup("Torch", [18, 0.86, 11], [0.35, 0.12, 0.12], "Torch",
                    [look("Handle", [-0.03, 0, 0], [0.1, 0.14, 0.1], "Cylinder", "#30343a", rot=[0, 0, 90]),
                     look("Head", [0.15, 0, 0], [0.12, 0.04, 0.12], "Cylinder", "#c0c4c8", rot=[0, 0, 90]),
                     look("Lens", [0.2, 0, 0], [0.1, 0.005, 0.1], "Cylinder", "#fff6c0", rot=[0, 0, 90])],
                    yaw=20, tag="Torch", active=False, glow_color="#fff2a0"))
    # Kitchen: the bed-room key on the counter.
    c.append(solid("Counter", [14, 0.45, 27.4], [14, 0.9, 0.8], "tiles"))
    c.append(solid("Stove", [8, 0.45, 27.4], [1.4, 0.9, 0.8], "metal"))
    c.append(solid("Fridge", [6.6, 1, 24], [0.8, 2, 1], "metal"))
    c.append(table("KitchenTable", [14, 0, 22.5], 2, 1.2))
    c.append(pickup("BedRoomKey", [13.5, 0.93, 27.3], [0.3, 0.08, 0.12], "Bed-room key", key_looks("#b87333"),
                    key="bed-room", inventory=True, glow_color="#ffd86b", yaw=-20))
    # Bed room: the night table, where level 7 puts the electric gun.
    c.append(obj("Bed", None, None, None, None, [
        solid("Frame", [34, 0.3, 25.5], [2.2, 0.6, 2.6], "wood"),
        deco("Blanket", [34, 0.63, 25.1], [2.1, 0.07, 1.8], "fabric"),
        deco("Pillow", [34, 0.7, 26.4], [1.6, 0.16, 0.5], "plaster")]))
    c.append(table("NightTable", [31.8, 0, 26.8], 0.7, 0.6, 0.6))
    c.append(solid("Wardrobe", [24, 1.1, 27.5], [2, 2.2, 0.7], "wood-dark"))
    # The Joker and what goes with it (levels 8 and 9): its walk round the hall.
    route = [("P0", 24, 9), ("P1", 34, 9), ("P2", 34, 14), ("P3", 24, 14)]
    joker = {"prefab": "world/joker", "transform": {"position": [24, 0, 9]},
             "components": [{"type": "WaypointFollower", "fields": {
                 "waypoints": [f"../Route/{n}" for n, _, _ in route]}}]}
    c.append(obj("JokerData", None, None, None, None, [marks("Route", route), joker], active=False))
    c.append(obj("Porch", [13, 0, 5.2], None, None, None, [
        deco("Step", [0, 0.02, 0], [3, 0.04, 1.4], "gravel"),
        look("LampL", [-1.4, 2.4, -0.25], [0.2, 0.3, 0.2], color="#fff1b8"),
        look("LampR", [1.4, 2.4, -0.25], [0.2, 0.3, 0.2], color="#fff1b8")]))
    return obj("JokerHome", children=c)


def prison_yard_prefab():
    # The prison yard: 36 x 22 m at x -16..20, z -28..-6, behind a fence of
    # bars; the gate north, a way east to the cage room.
    x0, x1, z0, z1 = -16, 20, -28, -6
    c = [floor("Yard", x0, x1, z0, z1, "gravel", 0.008)]
    c += fence_x("FenceNorth", z1, x0, x1, gaps=[(2, 3)])
    c += fence_x("FenceSouth", z0, x0, x1)
    c += fence_z("FenceWest", x0, z0, z1)
    c += fence_z("FenceEast", x1, z0, z1, gaps=[(-18, 3)])
    c.append(obj("Tower", [-13, 0, -25], None, None, [box_collider([2.4, 5, 2.4], center=[0, 2.5, 0])], [
        mat_look("Base", [0, 2.5, 0], [2.4, 5, 2.4], "brick-dark"),
        mat_look("Top", [0, 5.3, 0], [3, 0.6, 3], "metal-dark"),
        look("Light", [0, 5.8, 0], [0.5, 0.5, 0.5], "Sphere", "#fff1b8")]))
    c.append(solid("Shed", [15, 1.2, -25], [6, 2.4, 4], "metal"))
    c.append(roof("ShedRoof", 12, 18, -27, -23, y=2.4))
    c += [crate("Crate0", [-4, -22], 1.0, 12), crate("Crate1", [-2.8, -22.3], 0.8, -20),
          crate("Crate2", [9, -9], 0.9, 40)]
    # The chopping block by the shed, where level 4 puts the axe.
    c.append(obj("Block", [10, 0, -20], None, None,
                 [{"type": "CapsuleCollider", "fields": {"radius": 0.35, "height": 0.6, "center": [0, 0.3, 0]}}],
                 [look("Look", [0, 0.3, 0], [0.7, 0.3, 0.7], "Cylinder", "#b08a60", "wood", [2, 1])]))
    # The chasing guard, standing west of the way from the gate to the chopping
    # block, so that level 4's find does not pass within his reach, and the
    # guard group's patrols.
    c.append({"prefab": "world/chasing-guard", "transform": {"position": [-6, 0, -15], "rotation": [0, 30, 0]}})
    routes = {
        "North": [("N0", -12, -9), ("N1", 16, -9)],
        "Middle": [("M0", -10, -16), ("M1", 6, -16), ("M2", 6, -20), ("M3", -10, -20)],
        "South": [("S0", 10, -26.6), ("S1", -10, -26.6)],
    }
    group = [obj("Routes", None, None, None, None, [marks(n, pts) for n, pts in routes.items()])]
    for n, pts in routes.items():
        start = pts[0]
        group.append({"prefab": "world/guard", "name": f"Guard{n}",
                      "transform": {"position": [start[1], 0, start[2]]},
                      "components": [{"type": "WaypointFollower", "fields": {
                          "waypoints": [f"../Routes/{n}/{p[0]}" for p in pts]}}]})
    c.append(obj("GuardGroup", None, None, None, None, group, active=False))
    return obj("PrisonYard", children=c)


def fence_x(name, z, x0, x1, gaps=()):
    parts = []
    cuts = sorted((c - w / 2, c + w / 2) for c, w in gaps)
    start = x0
    n = 0
    for a, b in cuts + [(x1, x1)]:
        if a - start > 0.01:
            parts.append(fence_run(f"{name}{n}", [(start + a) / 2, 0, z], a - start, 0))
            n += 1
        start = b
    return parts


def fence_z(name, x, z0, z1, gaps=()):
    parts = []
    cuts = sorted((c - w / 2, c + w / 2) for c, w in gaps)
    start = z0
    n = 0
    for a, b in cuts + [(z1, z1)]:
        if a - start > 0.01:
            parts.append(fence_run(f"{name}{n}", [x, 0, (start + a) / 2], a - start, 90))
            n += 1
        start = b
    return parts


def fence_run(name, pos, length, yaw):
    h = 2.6
    kids = [mat_look("Rail", [0, h, 0], [length, 0.12, 0.12], "metal-dark"),
            mat_look("RailLow", [0, 0.15, 0], [length, 0.12, 0.12], "metal-dark")]
    posts = max(2, int(length / 2.5) + 1)
    for i in range(posts):
        x = -length / 2 + length * i / (posts - 1)
        kids.append(mat_look(f"Post{i}", [x, h / 2, 0], [0.16, h, 0.16], "metal-dark"))
    # The bars between the posts, drawn as one see-through mesh of stripes.
    kids += [sheet(f"Bars{way}", [0, h / 2, 0], length, h, turn, "#8a9098fe", "bars", [length * 4, 1])
             for way, turn in (("Front", 0), ("Back", 180))]
    return obj(name, pos, [0, yaw, 0], None, [box_collider([length, h, 0.2], center=[0, h / 2, 0])], kids)


def cage_bars(name, cx, cz, side, h, open_side=False):
    """A square cage's sides (three when the west one is a door): each a
    collider and a see-through sheet of bars, with a top and a base."""
    parts = []
    bars = max(1, int(side / 0.22))
    for label, sx, sz in (("S", 0, -1), ("N", 0, 1), ("E", 1, 0), ("W", -1, 0)):
        if open_side and label == "W":
            continue
        size = [side, h, 0.1] if sx == 0 else [0.1, h, side]
        # The box mesh shows a texture upright on its +z face only: one sheet
        # faces out, one in (seen through the near side).
        out_yaw = {"S": 180, "N": 0, "E": 90, "W": -90}[label]
        parts.append(obj(f"Side{label}", [cx + sx * side / 2, h / 2, cz + sz * side / 2], None, None,
                         [box_collider(size)],
                         [sheet(f"Bars{way}", None, side, h, out_yaw + turn, "#b0b6befe", "bars", [bars, 1])
                          for way, turn in (("Out", 0), ("In", 180))]))
    top = mat_look("Top", [cx, h + 0.05, cz], [side + 0.1, 0.1, side + 0.1], "metal-dark")
    base = mat_look("Base", [cx, 0.04, cz], [side + 0.1, 0.08, side + 0.1], "metal-dark")
    return obj(name, None, None, None, None, parts + [top, base])


def cage_room_prefab():
    # The cage room: 16 x 16 m at x 24..40, z -26..-10, its door west, to the yard.
    x0, x1, z0, z1 = 24, 40, -26, -10
    cx, cz, side, h = 33, -18, 2.6, 2.4
    c = [floor("Floor", x0, x1, z0, z1, "tiles")]
    c += wall_x("South", z0, x0, x1, material="brick-dark", inner=("plaster", 1))
    c += wall_x("North", z1, x0, x1, material="brick-dark", inner=("plaster", -1))
    c += wall_z("West", x0, z0, z1, gaps=[(-18, DOOR_W)], material="brick-dark", inner=("plaster", 1))
    c += wall_z("East", x1, z0, z1, material="brick-dark", inner=("plaster", -1))
    c.append(roof("Roof", x0, x1, z0, z1))
    c.append(obj("Windows", children=[
        windows("South", True, z0, [28, 36], -1, sill=1.6, w=1.0, h=0.6),
        windows("East", False, x1, [-18], 1, sill=1.6, w=1.0, h=0.6)]))
    # The room's door, hinged at the doorway's north edge. Closed it faces the
    # yard at 90 degrees about y; open (the guard cutscene's end sets it so,
    # and a player opening it swings it there) it stands at 180.
    c.append(obj("KidCageRoomDoor", [x0, 0, cz + DOOR_W / 2], [0, 90, 0], None,
                 [{"type": "SwingingDoor", "fields": {"openAngle": 90}}], [door_leaf(DOOR_W, "metal")]))
    # The cage: closed for good in one form, openable in the other, whose door
    # is named "Cage" and opens with the cage-lock key.
    # Both forms are left out of the navigation mesh (the levels switch them,
    # and the mesh baked ahead is one for all); the cage is no place to walk.
    no_nav = {"type": "NavMeshModifier", "fields": {"mode": "Ignore"}}
    c.append(obj("SimpleCage", None, None, None, [no_nav], [cage_bars("Bars", cx, cz, side, h)]))
    chinge = [cx - side / 2, 0, cz - side / 2]
    cage_door = obj("Cage", chinge, [0, -90, 0], None,
                    [{"type": "KeyDoor", "fields": {"keyType": "cage-lock", "useUpKey": True,
                                                    "keyLockedLabel": "Locked cage"}}],
                    [obj("Leaf", [side / 2, h / 2, 0], None, None,
                         [box_collider([side, h, 0.1]), kinematic()],
                         [sheet(f"Bars{way}", None, side, h, turn, "#b0b6befe", "bars", [int(side / 0.22), 1])
                          for way, turn in (("Front", 0), ("Back", 180))] +
                         [look("Lock", [side / 2 - 0.2, 0, -0.08], [0.14, 0.18, 0.08], color="#c8a040")])])
    c.append(obj("OpenCloseCage", None, None, None, [no_nav],
                 [cage_bars("Bars", cx, cz, side, h, open_side=True), cage_door], active=False))
    c.append({"prefab": "world/kid", "transform": {"position": [cx + 0.3, 0, cz], "rotation": [0, -90, 0]}})
    c.append(table("KeyTable", [27, 0, -11.2], 1.2, 0.7))
    c.append(pickup("CageLockKey", [27, 0.82, -11.2], [0.3, 0.08, 0.12], "Cage key", key_looks("#d0d4dc"),
                    key="cage-lock", inventory=True, active=False, glow_color="#ffd86b"))
    c.append(solid("Bench", [38.8, 0.25, -14], [0.8, 0.5, 3], "wood-dark"))
    c.append(look("Lamp", [cx, WALL_H - 0.3, cz], [0.4, 0.4, 0.4], "Sphere", "#fff1b8"))
    return obj("CageRoom", children=c)


# ---------------------------------------------------------------- the world

def environment():
    x0, x1, z0, z1 = -45, 45, -30, 30
    c = [
        obj("Sun", None, [48, -35, 0], None, [{"type": "Light", "fields": {"color": "#fff1d8", "intensity": 0.85}}]),
        obj("Fill", None, [25, 145, 0], None, [{"type": "Light", "fields": {"color": "#b8c8f0", "intensity": 0.45}}]),
        obj("Settings", components=[{"type": "RenderSettings", "fields": {
            "ambientLight": "#747c8c", "fog": True, "fogColor": "#b8d4ec", "fogStartDistance": 30,
            "fogEndDistance": 140}}]),
        obj("Ground", [0, -0.5, 0], None, None, [box_collider([x1 - x0 + 20, 1, z1 - z0 + 20])],
            [look("Look", None, [x1 - x0 + 20, 1, z1 - z0 + 20], color="#e4ecd8", texture="grass",
                  tscale=[(z1 - z0 + 20) / 4, (x1 - x0 + 20) / 4])]),
    ]
    # A hedge round the whole world.
    hedge = []
    hedge += wall_x("HedgeSouth", z0, x0, x1, material="hedge", h=2.2, t=1.0)
    hedge += wall_x("HedgeNorth", z1, x0, x1, material="hedge", h=2.2, t=1.0)
    hedge += wall_z("HedgeWest", x0, z0, z1, material="hedge", h=2.2, t=1.0)
    hedge += wall_z("HedgeEast", x1, z0, z1, material="hedge", h=2.2, t=1.0)
    c.append(obj("Hedge", children=hedge))
    trees = [(-20, 24), (-12, 25), (-4, 23.5), (-22, 9), (-16, 5), (-6, 8), (-18, 26.5), (0, 27),
             (-24, -24), (-36, -25), (-43, -2), (-40, 6), (24, -4), (32, -3), (42, 2), (42, 20),
             (-2, 3), (26, -28), (42, -28), (-43, 27)]
    c.append(obj("Trees", children=[tree(f"Tree{i}", x, z, 4 + (i % 3) * 0.8, 2.6 + (i % 2) * 0.8)
                                    for i, (x, z) in enumerate(trees)]))
    bushes = [(-29.1, -11), (-29.1, -17), (-29.3, 15.6), (-29.3, 20.4), (9.6, 5.0), (16.4, 5.0),
              (-10, -5.6), (-5, -4.6), (21.8, -14.6), (21.8, -21.4)]
    c.append(obj("Bushes", children=[bush(f"Bush{i}", x, z, 0.9 + (i % 3) * 0.2)
                                     for i, (x, z) in enumerate(bushes)]))
    return obj("Environment", children=c)


def footprints():
    """Level 0: the kidnapper's prints from the house door to the map."""
    pts = [(-29.2, -14), (-26, -10.5), (-22, -5.5), (-16, -2.6), (-9, -2.8)]
    prints = []
    n = 0
    for (ax, az), (bx, bz) in zip(pts, pts[1:]):
        length = math.hypot(bx - ax, bz - az)
        yaw = math.degrees(math.atan2(bx - ax, bz - az))
        steps = int(length / 0.75)
        for i in range(steps):
            k = i / steps
            x, z = ax + (bx - ax) * k, az + (bz - az) * k
            side = 0.14 if n % 2 == 0 else -0.14
            rad = math.radians(yaw)
            ox, oz = math.cos(rad) * side, -math.sin(rad) * side
            prints.append(look(f"Print{n}", [x + ox, 0.022, z + oz], [0.12, 0.01, 0.26], "Box", "#3a2c22",
                               rot=[0, yaw, 0]))
            n += 1
    return obj("Footprints", children=prints)


def levels():
    lv = []
    for i in range(10):
        kids = []
        if i == 0:
            kids.append(footprints())
        if i == 1:
            # To the store room first; once something is picked up there, back.
            kids.append(guides("ToInventoryDirection", [(-28.6, -11.5), (-28.6, 17), (-30.6, 18)], "#ffd21e"))
            kids.append(guides("InventoryToHouseDirection", [(-30.6, 19), (-27.4, 17), (-27.4, -12), (-29.6, -14)],
                               "#4fc3ff", active=False))
            kids.append(obj("PickKeyTrigger", [-27.8, 1, 2], None, None, [box_collider([4, 2, 2], trigger=True)],
                            active=False))
            kids.append(pickup("Stick", [-36, 0.06, 16.2], [0.9, 0.08, 0.08], "Stick",
                               [look("Look", None, [0.9, 0.05, 0.05], "Cylinder", "#8a5a30", "wood",
                                     rot=[0, 0, 90])], yaw=70, glow_color="#ffd86b"))
        if i == 4:
            # Level 4's find: the axe on its chopping block by the yard's shed.
            kids.append(pickup("Axe", [10, 0.66, -20], [0.5, 0.1, 0.15], "Axe",
                               [look("Handle", None, [0.5, 0.04, 0.04], color="#8a5a30", texture="wood"),
                                look("Blade", [0.22, 0, 0.06], [0.1, 0.03, 0.14], color="#c8ccd4",
                                     texture="metal")],
                               yaw=35, glow_color="#ffd86b"))
        if i == 7:
            # Level 7's find: the electric gun on the bed room's night table.
            kids.append(pickup("ElectricGun", [31.8, 0.66, 26.8], [0.35, 0.14, 0.12], "Electric gun",
                               [look("Barrel", [0.06, 0.02, 0], [0.06, 0.13, 0.06], "Cylinder", "#405070",
                                     rot=[0, 0, 90]),
                                look("Grip", [-0.1, -0.03, 0], [0.06, 0.1, 0.05], color="#30343a", rot=[0, 0, 15]),
                                look("Coil", [0.14, 0.02, 0], [0.07, 0.04, 0.07], "Cylinder", "#4fd0ff",
                                     rot=[0, 0, 90])],
                               yaw=-30, glow_color="#8fe0ff"))
        if i == 5:
            # Reaching the child's room wins level 5.
            kids.append(obj("CageRoomTrigger", [29, 1, -18], None, None, [box_collider([4, 2, 8], trigger=True)]))
        lv.append(obj(f"Level{i}", children=kids or None))
    starts = [(-35, -14, 90), (-35, -14, 90), (-33, -12.5, 90), (13, 8, 0), (2, -8.5, 180),
              (2, -2.5, 180), (2, -8.5, 180), (13, 8, 0), (13, 8, 0), (27, -18, 90)]
    poses = [obj(f"Level{i}", [x, 0, z], [0, yaw, 0]) for i, (x, z, yaw) in enumerate(starts)]
    return obj("Levels", children=lv), obj("StartPoses", children=poses)


def actor(name, looks, state):
    """A character of a cutscene: the looks and an animator held in one state
    (its motion), moved by the cutscene's tracks; no agent, no collider."""
    return obj(name, components=[animator([], [], state)], children=looks)


def walk_keys(points, speed):
    """Keyframes walking through points at a speed, each leg facing its way:
    [(time, [x, 0, z], [0, yaw, 0])]."""
    keys = []
    t = 0.0
    for n, (x, z) in enumerate(points):
        if n > 0:
            px, pz = points[n - 1]
            t += math.hypot(x - px, z - pz) / speed
        nx, nz = points[min(n + 1, len(points) - 1)]
        px, pz = points[max(n - 1, 0)]
        yaw = math.degrees(math.atan2(nx - px, nz - pz))
        keys.append((t, [x, 0, z], [0, yaw, 0]))
    return keys


def cutscenes():
    def track(target, keys):
        return {"target": target, "keyframes": [
            {"time": r(t), "position": r(p), "rotation": r(rt)} for t, p, rt in keys]}

    def scene(name, camera_keys, duration, actors=(), actor_tracks=()):
        tracks = [track("./Camera", camera_keys)] + [track(f"./{n}", k) for n, k in actor_tracks]
        return obj(name, None, None, None, [{"type": "Timeline", "fields": {
            "duration": duration, "tracks": tracks, "wrapMode": "Hold"}}],
                   [obj("Camera", camera_keys[0][1], camera_keys[0][2], None, [{"type": "Camera", "fields": {
                       "fieldOfView": 55, "depth": 2, "backgroundColor": "#b8d4ec", "nearClipPlane": 0.1,
                       "cullingMask": -1 & ~(1 << LAYER_MAP_ONLY)}}])] + list(actors),
                   active=False)

    joker_looks = humanoid("#f2efe8", "#6a3a9a", "#4a2a70", 1.05, hair="#3fbf3f",
                           extras=[look("Smile", [0, 1.57, 0.165], [0.16, 0.03, 0.02], color="#d02838")])
    kid_looks = humanoid("#f0c8a0", "#f2c14e", "#3a6fd0", 0.62, hair="#6a4020")
    guard_looks = humanoid("#e0b896", "#2f4a78", "#26324a", 1.0, hat="#1d2a44")

    # Level 0: the Joker carries the child out of the house, along the
    # footprints to where the map fell, and away towards its home.
    carried = obj("Child", [0.3, 1.05, 0.12], [0, 0, -75], None, [animator([], [], "Look")], kid_looks)
    kidnap = walk_keys([(-29.6, -14), (-26, -10.5), (-22, -5.5), (-16, -2.6), (-9, -2.8)], 2.6)
    # The guard of level 7 walks from the yard's gate to the child's room.
    guard = walk_keys([(2, -8), (4, -12), (16, -17), (21, -18)], 2.6)
    # Level 9: the child walks out of the cage, through its room's door and the yard's east gate.
    leaving = walk_keys([(32.6, -18), (30, -18.2), (25.5, -18), (21.5, -18), (18, -15), (12, -10)], 2.5)
    return obj("Cutscenes", children=[
        scene("KidKidnapCutscene",
              [(0, [-25, 1.9, -17], [8, -65, 0]), (4, [-22, 2.2, -12], [12, -40, 0]),
               (8, [-14, 2.6, -8], [14, 20, 0]), (11, [-8, 3, -8], [16, 10, 0])], 11,
              [actor("Joker", joker_looks + [carried], "JokerWalk")], [("Joker", kidnap)]),
        scene("GuardCutscene",
              [(0, [0, 3.5, -3], [25, 160, 0]), (4, [8, 3, -10], [20, 130, 0]),
               (9, [18, 2.4, -13], [15, 120, 0])], 9,
              [actor("Guard", guard_looks, "GuardWalk")], [("Guard", guard)]),
        scene("PickKeyCutscene",
              [(0, [-27, 2.2, 3], [12, -20, 0]), (4, [-30, 2, 14], [15, -60, 0]),
               (8, [-32.2, 1.7, 16.4], [30, -125, 0])], 8,
              [actor("Key", [look("Glow", None, [0.3, 0.3, 0.3], "Sphere", "#ffe890c0")] + key_looks("#e0b040"),
                     "Idle")],
              [("Key", [(0, [-34, 0.9, 15], [0, 0, 0]), (4, [-34, 1.3, 15], [0, 180, 0]),
                        (8, [-34, 1.1, 15], [0, 359, 0])])]),
        scene("LeavingHomeCutscene",
              [(0, [29, 2, -14], [15, 120, 0]), (5, [23, 2.2, -15.5], [12, 150, 0]),
               (10, [8, 4, -4], [20, 130, 0])], 10,
              [actor("Child", kid_looks, "Walk")], [("Child", leaving)]),
    ])


def minimap():
    # The map camera draws the world from above without the roofs (layer 10);
    # the marker on layer 8 is for it alone.
    mask = -1 & ~(1 << LAYER_ROOF)
    return obj("MiniMap", components=[{"type": "Minimap", "fields": {
        "camera": "./Camera", "marker": "./Marker", "height": 40, "zoom": [18, 34]}}], children=[
        obj("Camera", [0, 40, 0], [90, 0, 0], None, [{"type": "Camera", "fields": {
            "orthographic": True, "depth": 1, "backgroundColor": "#405038", "nearClipPlane": 1,
            "farClipPlane": 80, "cullingMask": mask}}]),
        obj("Marker", layer=LAYER_MAP_ONLY, children=[
            look("Arrow", [0, 6, 0], [1.4, 0.2, 1.4], color="#ffd21e", rot=[0, 45, 0], layer=LAYER_MAP_ONLY),
            look("Tip", [0, 6.1, 0.9], [0.7, 0.2, 0.7], color="#e03020", rot=[0, 45, 0], layer=LAYER_MAP_ONLY)])])


def world_prefab():
    lv, starts = levels()
    # Drawn in this order: the areas before the ground, sky lights and trees,
    # so that what stands nearer mostly comes first (less overdraw on a phone).
    return obj("World", children=[
        obj("NavMesh", components=[{"type": "NavMeshSurface", "fields": {
            "agentRadius": 0.35, "agentHeight": 1.8, "agentClimb": 0.3, "agentSlope": 45, "cellSize": 0.2,
            "cellHeight": 0.1, "bakedMesh": "world"}}]),
        {"prefab": "world/house"},
        {"prefab": "world/store-room"},
        {"prefab": "world/path"},
        {"prefab": "world/joker-home"},
        {"prefab": "world/prison-yard"},
        {"prefab": "world/cage-room"},
        lv, starts, cutscenes(), minimap(),
        obj("MinimapTarget"),
        environment(),
    ])


# ---------------------------------------------------------------- output

def dump(value, indent=0):
    """JSON with one object a line where that keeps lines short, children
    indented below their parent."""
    flat = json.dumps(value, separators=(", ", ": "))
    pad = "  " * indent
    if len(flat) + len(pad) <= 118 or not isinstance(value, (dict, list)):
        return flat
    if isinstance(value, list):
        inner = [pad + "  " + dump(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(inner) + "\n" + pad + "]"
    inner = [pad + "  " + json.dumps(k) + ": " + dump(v, indent + 1) for k, v in value.items()]
    return "{\n" + ",\n".join(inner) + "\n" + pad + "}"


PREFABS = {
    "world": world_prefab,
    "house": house_prefab,
    "store-room": store_room_prefab,
    "path": path_prefab,
    "joker-home": joker_home_prefab,
    "prison-yard": prison_yard_prefab,
    "cage-room": cage_room_prefab,
    "joker": joker_prefab,
    "guard": guard_prefab,
    "chasing-guard": chasing_guard_prefab,
    "kid": child_prefab,
}

NOTES = {
    "world": "The gameplay world, made by tools/world/make_world.py (edit there): light, ground, navigation, the areas, the level roots and start poses, the cutscene cameras and the minimap.",
    "house": "The player's house, where levels 0 to 2 start.",
    "store-room": "The store room: crates, the workbench with the main door's key.",
    "path": "The gravel ways between the areas, the map at the footprints' end, level 2's key and the lamps.",
    "joker-home": "The Joker's home: the hall behind the main door, the kitchen with the bed-room key, the bed room with the electric gun behind the inside door, the torch; the Joker with its walk.",
    "prison-yard": "The prison yard: the fence, the axe, the chasing guard and the guard group's patrols.",
    "cage-room": "The cage room: its door, the cage in its closed and openable forms, the child, the cage key.",
    "joker": "The Joker from primitives: layer 9, \"Joker\" (the aiming rays' targets), its animator, agent and waypoint follower; the electric effect below it.",
    "guard": "A guard of the guard group, walking its patrol.",
    "chasing-guard": "The guard that chases the player: layer 9, \"Joker\", its animator and agent, the Center marker at its body's middle.",
    "kid": "The kidnapped child, small, with its look.",
}


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "prefabs", "world")
    os.makedirs(out, exist_ok=True)
    for name, make in PREFABS.items():
        doc = {"_note": NOTES[name], "object": make()}
        with open(os.path.join(out, name + ".json"), "w", encoding="utf-8") as f:
            f.write(dump(doc) + "\n")


if __name__ == "__main__":
    main()
