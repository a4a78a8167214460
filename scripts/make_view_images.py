#!/usr/bin/env python3
"""Writes the post-processor's own pictures into view/app/res/ (run it again after changing it):

  toolbar<N>.png   16x16 button pictures of toolbar N, one per button in button order
                   (scripts/toolbar_pictures.py draws them)
  images186.png    the viewpoint tree's ten 16x16 images
  logo246.tga      the logo the views draw (32-bit uncompressed TGA, bottom row first)
  navigator271.tga, navigator272.tga   the rotation tool: nine 128x128 images side by side,
                   its looks (271) and the hit masks of its regions (272), both 32-bit TGA
  splash134.png    the splash picture; about205.png the about box picture
  icon128.png, icon129.png   the main window's and the result windows' icons
  icon131.png                the items of the "Final Result" pane

With "--setup DIR" it writes the pre-processor's rotation tool instead (navigator410.tga and
navigator411.tga, nine 256x256 images side by side), which the build makes in its tree.

Every picture is drawn here (and in toolbar_pictures.py) from a small pixel font and plain
shapes; nothing is taken from elsewhere. Only the Python standard library is used.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from toolbar_pictures import Canvas, picture as toolbar_picture  # noqa: E402

# The picture of each toolbar command (scripts/toolbar_pictures.py); the command's text is the
# button's tooltip.
PICTURE_OF = {
    32771: 'open', 32866: 'refresh', 32962: 'auto-refresh', 57607: 'print', 57609: 'preview', 32852: 'copy',
    32829: 'save-image', 57648: 'new-window', 57600: 'new-result', 57651: 'tile-horizontal',
    57652: 'tile-vertical', 32947: 'final-pane', 32948: 'progress-pane', 32946: 'entity-pane', 32935: 'isolated',
    32949: 'viewpoint-pane', 32915: 'full-screen', 32805: 'legend', 32861: 'axis', 32857: 'title',
    61648: 'rotation-tool', 57664: 'help',
    32782: 'section', 33151: 'plus', 33152: 'minus', 32773: 'plane-yz', 32774: 'plane-xz', 32775: 'plane-xy',
    32772: 'plane', 32794: 'contour-only', 32837: 'mesh', 32791: 'flip', 32792: 'reset', 32877: 'free-plane',
    32924: 'detail', 32848: 'track', 32964: 'measure', 32963: 'line-data', 32908: 'pick-seeds',
    32806: 'play', 32809: 'stop', 32830: 'record', 32810: 'to-start', 32808: 'step-back', 32807: 'step-on',
    32811: 'to-end', 32812: 'loop', 32839: 'options',
    33149: 'zoom-in', 33150: 'zoom-out', 32961: 'fit', 32960: 'reset-view', 32959: 'previous-view',
    32958: 'zoom-window', 32842: 'axial-rotate', 32846: 'rotate-right', 32845: 'rotate-left', 32813: 'spin',
    32790: 'fast-moving', 32966: 'centrifugal', 32965: 'gravity', 144: 'viewpoint', 1225: 'projection',
    32834: 'show-result', 32835: 'show-mesh', 32836: 'outline', 32851: 'geometry', 274: 'cast', 279: 'mould',
    278: 'insert', 275: 'attach', 276: 'channel', 277: 'exothermic',
    32785: 'contour', 32796: 'vector-setting', 32922: 'segmentation', 32853: 'inverse', 32984: 'trim-below',
    32815: 'trim-above', 61582: 'stream-animation', 32925: 'setup-seeds', 32907: 'clear-seeds',
    32795: 'streamline', 32793: 'show-vector', 32824: 'vector-contour', 32825: 'sensor',
    32879: 'real-shape', 32884: 'build-shape',
    33139: 'machine', 33146: 'install-pin', 33138: 'import', 33141: 'delete-all', 33143: 'contact-area',
    33145: 'show-hide',
    32902: 'plus', 32903: 'minus', 32904: 'load', 32905: 'save', 61626: 'project',
}

TOOLBARS = {  # toolbar id: (buttons with 0 as separator, colour)
    128: ([32771, 0, 32866, 32962, 0, 57607, 57609, 0, 32852, 32829, 0, 57648, 57600, 57651, 57652, 0, 32947, 32948,
           32946, 32935, 32949, 0, 32915, 0, 32805, 32861, 32857, 61648, 0, 57664], (40, 90, 170)),
    135: ([32782, 0, 33151, 33152, 32773, 32774, 32775, 32772, 32794, 32837, 32791, 32792, 0, 32877, 0, 32831, 0,
           32832, 32894, 0, 32924, 32848, 32964, 32963, 0, 32908], (30, 130, 60)),
    141: ([32806, 32809, 32830, 0, 32810, 32808, 32807, 32811, 0, 32787, 0, 32838, 0, 32844, 32869, 0, 32812, 32839],
          (170, 70, 30)),
    177: ([33149, 33150, 32961, 32960, 32959, 32958, 32842, 32846, 32845, 0, 32813, 32790, 0, 32966, 32965, 0, 144,
           1225, 0, 32834, 32835, 32836, 32851, 0, 274, 279, 278, 275, 276, 277], (110, 50, 150)),
    130: ([32785, 32796, 0, 32922, 32853, 0, 32984, 32815, 0, 61582, 0, 32925, 32907, 32795, 0, 32793, 32824, 0, 32825],
          (150, 40, 90)),
    213: ([32879, 32884], (20, 120, 130)),
    268: ([33139, 0, 33146, 33138, 33141, 0, 33143, 0, 33145], (120, 100, 20)),
    228: ([32902, 32903, 32904, 32905, 61626], (40, 90, 170)),
}
# Controls that stand in the toolbars in place of buttons take no image.
CONTROLS = {32787, 32838, 32844, 32869, 32831, 32832, 32894}


def strip(buttons):
    images = [b for b in buttons if b and b not in CONTROLS]
    c = Canvas(16 * len(images), 16)
    for i, b in enumerate(images):
        c.blit(toolbar_picture(PICTURE_OF[b]), 16 * i, 0)
    return c


def viewpoint_images():
    c = Canvas(160, 16)
    folder = (200, 160, 40, 255)
    for i in range(2):  # groups: closed and open folder
        c.rect(16 * i + 1, 4, 16 * i + 15, 14, folder)
        c.rect(16 * i + 1, 2, 16 * i + 7, 4, folder)
        if i == 1:
            c.rect(16 * i + 3, 7, 16 * i + 15, 14, (240, 210, 90, 255))
    for i in (2, 3):  # user viewpoint: an eye, the chosen one filled
        x = 16 * i
        c.rect(x + 2, 6, x + 14, 10, (60, 60, 60, 255))
        c.rect(x + 3, 7, x + 13, 9, (255, 255, 255, 255) if i == 2 else (90, 160, 255, 255))
        c.rect(x + 7, 6, x + 9, 10, (0, 0, 0, 255))
    for i, s in enumerate(['-X', '+X', '-Y', '+Y', '-Z', '+Z']):  # the six directions
        x = 16 * (4 + i)
        c.rect(x + 1, 1, x + 15, 15, (70, 110, 160, 255))
        c.text(x + 2, 5, s, (255, 255, 255, 255))
    return c


def logo():
    c = Canvas(128, 32, (0, 0, 0, 0))
    c.rect(0, 6, 20, 26, (200, 90, 30, 220))
    c.rect(4, 10, 16, 22, (250, 190, 60, 230))
    c.text(26, 6, 'TARNOVALIS', (255, 255, 255, 235), scale=2)
    c.text(27, 7, 'TARNOVALIS', (40, 40, 40, 120), scale=2)
    return c


def picture(w, h, title, subtitle):
    c = Canvas(w, h, (40, 60, 110, 255))
    for y in range(h):
        shade = 40 + (y * 80) // h
        c.rect(0, y, w, y + 1, (shade // 2, shade, min(255, shade + 70), 255))
    c.rect(20, 20, 60, 60, (200, 90, 30, 255))
    c.rect(28, 28, 52, 52, (250, 190, 60, 255))
    c.text(80, 24, title, (255, 255, 255, 255), scale=4)
    c.text(80, 60, subtitle, (220, 230, 255, 255), scale=2)
    return c


def icon(text, colour):
    c = Canvas(32, 32)
    c.rect(1, 1, 31, 31, colour + (255,))
    c.text(4, 11, text, (255, 255, 255, 255), scale=2)
    return c


# Regions of the rotation tool (canvas y downwards): 0 body, 1 to 6 the rotate buttons (left,
# up, right, down, anticlockwise and clockwise about the view axis), 7 the centre, 8 close.
NAV = 128


def nav_region(x, y):
    cx = cy = NAV // 2
    dx, dy = x + 0.5 - cx, y + 0.5 - cy
    if 102 <= x < 122 and 6 <= y < 26:
        return 8
    if dx * dx + dy * dy <= 18 * 18:
        return 7
    if abs(dx) <= 15 and 16 <= y < 44:
        return 2
    if abs(dx) <= 15 and 84 <= y < 112:
        return 4
    if abs(dy) <= 15 and 16 <= x < 44:
        return 1
    if abs(dy) <= 15 and 84 <= x < 112:
        return 3
    for region, ox in ((5, 22), (6, 106)):
        ex, ey = x + 0.5 - ox, y + 0.5 - 106
        if ex * ex + ey * ey <= 15 * 15:
            return region
    # The body: a square with rounded corners inside a one-pixel margin.
    r = 14
    qx = min(max(x + 0.5, 2 + r), NAV - 2 - r)
    qy = min(max(y + 0.5, 2 + r), NAV - 2 - r)
    if (x + 0.5 - qx) ** 2 + (y + 0.5 - qy) ** 2 <= r * r:
        return 0
    return None


def nav_glyph(region, x, y):
    """True where the white symbol of a button lies."""
    cx = cy = NAV // 2
    if region in (1, 2, 3, 4):
        # An arrow pointing away from the centre: a triangle of 10 pixels along, 22 across.
        ax, ay = {1: (-1, 0), 2: (0, -1), 3: (1, 0), 4: (0, 1)}[region]
        along = (x + 0.5 - cx) * ax + (y + 0.5 - cy) * ay  # distance from the centre outwards
        across = abs((x + 0.5 - cx) * ay - (y + 0.5 - cy) * ax)
        return 26 <= along <= 40 and across <= (40 - along) * 0.8
    if region in (5, 6):
        ox, oy = (22, 106) if region == 5 else (106, 106)
        ex, ey = x + 0.5 - ox, y + 0.5 - oy
        d = (ex * ex + ey * ey) ** 0.5
        # A ring open at the top with a head at one end.
        ring = 7 <= d <= 10 and not (ey < -4 and abs(ex) < 5)
        hx = -6 if region == 5 else 6
        head = abs(ex - hx) + abs(ey + 8) <= 4
        return ring or head
    if region == 8:
        u, v = x - 102, y - 6
        return 4 <= u < 16 and 4 <= v < 16 and (abs(u - v) <= 1 or abs(u + v - 19) <= 1)
    return False


def navigator_strips(size=NAV):
    """The nine looks and masks at `size` pixels a side, sampled from the 128-pixel drawing."""
    looks = Canvas(size * 9, size)
    masks = Canvas(size * 9, size)
    scale = NAV / size
    body = (40, 48, 60, 170)
    edge = (150, 160, 175, 220)
    button = (70, 90, 120, 220)
    lit = (240, 170, 60, 240)
    for image in range(9):
        for py in range(size):
            for px in range(size):
                x, y = (px + 0.5) * scale - 0.5, (py + 0.5) * scale - 0.5
                region = nav_region(x, y)
                if region is None:
                    continue
                if region == image:
                    masks.set(image * size + px, py, (255, 255, 255, 255))
                if region == 0:
                    inner = all(nav_region(x + u, y + v) is not None for u, v in ((-2, 0), (2, 0), (0, -2), (0, 2)))
                    colour = body if inner else edge
                elif region == 7:
                    colour = lit if image == 7 else (25, 30, 40, 200)
                else:
                    colour = lit if image == region else button
                if nav_glyph(region, x, y):
                    colour = (255, 255, 255, 255)
                looks.set(image * size + px, py, colour)
    return looks, masks


def setup_viewpoint_bitmap():
    """Bitmap 367 of the pre-processor's viewpoint pane: 13 images of 16 x 16 on magenta (the
    mask colour): 0-3 as the post-processor's (folders, eyes), 4 the roots' folder, 5 an open
    folder, 6-11 the built-in viewpoints in the manager's order, 12 a user viewpoint."""
    magenta = (255, 0, 255, 255)
    c = Canvas(208, 16, magenta)
    base = viewpoint_images()
    for i in range(4):
        for y in range(16):
            for x in range(16):
                p = base.px[y * base.w + 16 * i + x]
                if p[3]:
                    c.set(16 * i + x, y, p)
    folder = (200, 160, 40, 255)
    for i in (4, 5):
        c.rect(16 * i + 1, 4, 16 * i + 15, 14, folder)
        c.rect(16 * i + 1, 2, 16 * i + 7, 4, folder)
    c.rect(16 * 5 + 3, 7, 16 * 5 + 15, 14, (240, 210, 90, 255))
    for i, s in enumerate(['-X', '+X', '-Y', '+Y', '-Z', '+Z']):  # West, East, South, North, Backward, Forward
        x = 16 * (6 + i)
        c.rect(x + 1, 1, x + 15, 15, (70, 110, 160, 255))
        c.text(x + 2, 5, s, (255, 255, 255, 255))
    x = 16 * 12
    c.rect(x + 2, 6, x + 14, 10, (60, 60, 60, 255))
    c.rect(x + 3, 7, x + 13, 9, (90, 160, 255, 255))
    c.rect(x + 7, 6, x + 9, 10, (0, 0, 0, 255))
    return c


def cursor(kind):
    """A 32 x 32 cursor, its hot spot at the centre (16, 16), drawn to its meaning."""
    c = Canvas(32, 32)
    black, white = (0, 0, 0, 255), (255, 255, 255, 255)

    def line(x0, y0, x1, y1, col=black):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            c.rect(x0 + (x1 - x0) * i // n - 1, y0 + (y1 - y0) * i // n - 1,
                   x0 + (x1 - x0) * i // n + 1, y0 + (y1 - y0) * i // n + 1, col)

    def ring(cx, cy, r, col=black, gap=None):
        for a in range(0, 360, 3):
            if gap and gap[0] <= a <= gap[1]:
                continue
            import math
            x, y = cx + r * math.cos(math.radians(a)), cy - r * math.sin(math.radians(a))
            c.rect(int(x) - 1, int(y) - 1, int(x) + 1, int(y) + 1, col)

    if kind == 'pan':  # four arrows
        line(16, 3, 16, 29), line(3, 16, 29, 16)
        for dx, dy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
            tx, ty = 16 + 13 * dx, 16 + 13 * dy
            line(tx, ty, tx - 4 * dx - 4 * dy, ty - 4 * dy - 4 * dx)
            line(tx, ty, tx - 4 * dx + 4 * dy, ty - 4 * dy + 4 * dx)
    elif kind in ('pick', 'pickgate'):  # a crosshair, a square for gates and pin vents
        line(16, 2, 16, 12), line(16, 20, 16, 30), line(2, 16, 12, 16), line(20, 16, 30, 16)
        if kind == 'pickgate':
            for a, b, x1, y1 in ((10, 10, 22, 10), (22, 10, 22, 22), (22, 22, 10, 22), (10, 22, 10, 10)):
                line(a, b, x1, y1)
    elif kind in ('zoom', 'zoomwindow'):  # a magnifier, with a frame for the zoom window
        ring(13, 13, 8)
        line(19, 19, 28, 28)
        if kind == 'zoomwindow':
            c.rect(9, 12, 18, 14, black)
            c.rect(12, 9, 14, 18, black)
    elif kind in ('plane', 'planedrag'):  # a two-headed arrow; a filled hand while dragging
        line(16, 3, 16, 29)
        for ty, d in ((3, 1), (29, -1)):
            line(16, ty, 11, ty + 5 * d), line(16, ty, 21, ty + 5 * d)
        if kind == 'planedrag':
            c.rect(10, 12, 22, 20, black)
            c.rect(12, 14, 20, 18, white)
    elif kind == 'axial':  # a circular arrow about the line of sight
        ring(16, 16, 10, gap=(60, 100))
        line(21, 7, 26, 3), line(21, 7, 27, 10)
    # A white rim keeps the black strokes visible on a dark view.
    drawn = {(x, y) for y in range(32) for x in range(32) if c.px[y * 32 + x][3]}
    for x, y in drawn:
        for u, v in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            if (u, v) not in drawn:
                c.set(u, v, white)
    return c


CURSORS = {192: 'pan', 193: 'pick', 194: 'zoomwindow', 195: 'pickgate', 196: 'zoom', 229: 'plane',
           230: 'planedrag', 235: 'axial'}


def setup_images(out):
    """The pre-processor's pictures: the rotation tool (navigator410.tga looks and
    navigator411.tga masks, nine 256 x 256 images side by side, from the same drawing as the
    post-processor's), the viewpoint pane's bitmap367.png, the cursors cursor<id>.png (hot
    spot at the centre) and the logo logo374.tga."""
    os.makedirs(out, exist_ok=True)
    looks, masks = navigator_strips(256)
    files = {'navigator410.tga': looks.tga(), 'navigator411.tga': masks.tga(),
             'bitmap367.png': setup_viewpoint_bitmap().png(), 'logo374.tga': logo().tga()}
    for number, kind in CURSORS.items():
        files['cursor%d.png' % number] = cursor(kind).png()
    for name, data in files.items():
        tmp = os.path.join(out, name + '.tmp')
        with open(tmp, 'wb') as f:
            f.write(data)
        os.replace(tmp, os.path.join(out, name))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == '--setup':
        setup_images(sys.argv[2])
        return
    root = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, '..', 'view', 'app', 'res')
    os.makedirs(out, exist_ok=True)
    files = {f'toolbar{i}.png': strip(b).png() for i, (b, _) in TOOLBARS.items()}
    files['images186.png'] = viewpoint_images().png()
    files['logo246.tga'] = logo().tga()
    looks, masks = navigator_strips()
    files['navigator271.tga'] = looks.tga()
    files['navigator272.tga'] = masks.tga()
    files['splash134.png'] = picture(400, 240, 'TNVIEW', 'TARNOVALIS POST').png()
    files['about205.png'] = picture(400, 120, 'TNVIEW', 'TARNOVALIS').png()
    files['icon128.png'] = icon('TV', (40, 90, 170)).png()
    files['icon129.png'] = icon('RW', (170, 70, 30)).png()
    files['icon131.png'] = icon('FR', (40, 140, 70)).png()
    for name, data in files.items():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
