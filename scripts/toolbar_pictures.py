"""The suite's 16x16 toolbar pictures, drawn from plain shapes (no outside artwork), and the
small canvas and pixel font the picture generators share (make_view_images.py; the
pre-processor's toolbars take the same pictures by name).

  picture(name) -> Canvas   one 16x16 picture; NAMES lists them all
  Canvas                    an RGBA canvas with filled and outlined shapes, PNG and TGA output

Only the Python standard library is used.
"""
import math
import struct
import zlib

FONT = {  # 3x5 glyphs, rows top to bottom, bits left to right
    'A': ['010', '101', '111', '101', '101'], 'B': ['110', '101', '110', '101', '110'],
    'C': ['011', '100', '100', '100', '011'], 'D': ['110', '101', '101', '101', '110'],
    'E': ['111', '100', '110', '100', '111'], 'F': ['111', '100', '110', '100', '100'],
    'G': ['011', '100', '101', '101', '011'], 'H': ['101', '101', '111', '101', '101'],
    'I': ['111', '010', '010', '010', '111'], 'J': ['001', '001', '001', '101', '010'],
    'K': ['101', '101', '110', '101', '101'], 'L': ['100', '100', '100', '100', '111'],
    'M': ['101', '111', '111', '101', '101'], 'N': ['110', '101', '101', '101', '101'],
    'O': ['010', '101', '101', '101', '010'], 'P': ['110', '101', '110', '100', '100'],
    'Q': ['010', '101', '101', '110', '011'], 'R': ['110', '101', '110', '101', '101'],
    'S': ['011', '100', '010', '001', '110'], 'T': ['111', '010', '010', '010', '010'],
    'U': ['101', '101', '101', '101', '111'], 'V': ['101', '101', '101', '101', '010'],
    'W': ['101', '101', '111', '111', '101'], 'X': ['101', '101', '010', '101', '101'],
    'Y': ['101', '101', '010', '010', '010'], 'Z': ['111', '001', '010', '100', '111'],
    '0': ['111', '101', '101', '101', '111'], '1': ['010', '110', '010', '010', '111'],
    '2': ['110', '001', '010', '100', '111'], '3': ['110', '001', '010', '001', '110'],
    '4': ['101', '101', '111', '001', '001'], '5': ['111', '100', '110', '001', '110'],
    '6': ['011', '100', '110', '101', '010'], '7': ['111', '001', '010', '010', '010'],
    '8': ['010', '101', '010', '101', '010'], '9': ['010', '101', '011', '001', '110'],
    '+': ['000', '010', '111', '010', '000'], '-': ['000', '000', '111', '000', '000'],
    '?': ['110', '001', '010', '000', '010'], '>': ['100', '010', '001', '010', '100'],
    '<': ['001', '010', '100', '010', '001'], '|': ['010', '010', '010', '010', '010'],
}


class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = list(c)

    def rect(self, x0, y0, x1, y1, c):
        """Filled, x1 and y1 excluded."""
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.set(x, y, c)

    def box(self, x0, y0, x1, y1, c):
        """Outline, x1 and y1 included."""
        self.line(x0, y0, x1, y0, c)
        self.line(x0, y1, x1, y1, c)
        self.line(x0, y0, x0, y1, c)
        self.line(x1, y0, x1, y1, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def poly(self, points, c):
        """Filled polygon: the pixels whose centres lie inside (even-odd)."""
        for y in range(self.h):
            for x in range(self.w):
                px, py = x + 0.5, y + 0.5
                inside = False
                for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
                    if (ay > py) != (by > py) and px < ax + (py - ay) * (bx - ax) / (by - ay):
                        inside = not inside
                if inside:
                    self.set(x, y, c)

    def disc(self, cx, cy, r, c):
        for y in range(self.h):
            for x in range(self.w):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.set(x, y, c)

    def ring(self, cx, cy, r, c, width=1.2, start=0, end=360):
        """A circle's arc from `start` to `end` degrees (0 at the right, counted clockwise)."""
        for y in range(self.h):
            for x in range(self.w):
                dx, dy = x + 0.5 - cx, y + 0.5 - cy
                d = math.hypot(dx, dy)
                a = math.degrees(math.atan2(dy, dx)) % 360
                within = start <= a <= end if start <= end else (a >= start or a <= end)
                if abs(d - r) <= width / 2 and within:
                    self.set(x, y, c)

    def text(self, x, y, s, c, scale=1):
        for ch in s:
            g = FONT.get(ch.upper())
            if g:
                for r, row in enumerate(g):
                    for col, bit in enumerate(row):
                        if bit == '1':
                            self.rect(x + col * scale, y + r * scale, x + (col + 1) * scale, y + (r + 1) * scale, c)
            x += 4 * scale

    def blit(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                self.set(ox + x, oy + y, other.px[y * other.w + x])

    def png(self):
        raw = b''.join(b'\x00' + bytes(v for p in self.px[y * self.w:(y + 1) * self.w] for v in p)
                       for y in range(self.h))

        def chunk(tag, data):
            return struct.pack('>I', len(data)) + tag + data + struct.pack('>I', zlib.crc32(tag + data) & 0xFFFFFFFF)
        return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 6, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))

    def tga(self):
        header = struct.pack('<BBBHHBHHHHBB', 0, 0, 2, 0, 0, 0, 0, 0, self.w, self.h, 32, 8)
        rows = []
        for y in range(self.h - 1, -1, -1):  # bottom row first
            rows.append(b''.join(bytes((p[2], p[1], p[0], p[3])) for p in self.px[y * self.w:(y + 1) * self.w]))
        return header + b''.join(rows)


# The palette.
K = (45, 45, 50, 255)        # outlines
W = (255, 255, 255, 255)
GY = (150, 155, 165, 255)
LG = (215, 218, 225, 255)
B = (40, 100, 210, 255)
LB = (140, 190, 245, 255)
R = (210, 45, 40, 255)
G = (40, 150, 60, 255)
Y = (240, 195, 40, 255)
O = (240, 130, 30, 255)
P = (140, 70, 180, 255)
BR = (150, 100, 50, 255)


# ---- shared parts -------------------------------------------------------------------------

def page(c, x0=3, y0=1, x1=12, y1=14, fill=W):
    c.rect(x0, y0, x1 + 1, y1 + 1, fill)
    c.box(x0, y0, x1, y1, K)


def window(c, x0=1, y0=2, x1=14, y1=13, bar=B):
    c.rect(x0, y0, x1 + 1, y1 + 1, W)
    c.box(x0, y0, x1, y1, K)
    c.rect(x0 + 1, y0 + 1, x1, y0 + 3, bar)


def folder(c, open_=False):
    c.rect(1, 4, 7, 6, Y)
    c.rect(1, 5, 15, 14, Y)
    c.box(1, 5, 14, 13, BR)
    if open_:
        c.poly([(3, 8), (16, 8), (14, 14), (1, 14)], (250, 220, 110, 255))


def arrow(c, x0, y0, x1, y1, col, head=3):
    """A line with a filled head at (x1, y1)."""
    c.line(x0, y0, x1, y1, col)
    a = math.atan2(y1 - y0, x1 - x0)
    hx, hy = x1 + 0.5, y1 + 0.5
    pts = [(hx + math.cos(a) * 1.5, hy + math.sin(a) * 1.5),
           (hx - math.cos(a - 0.6) * head, hy - math.sin(a - 0.6) * head),
           (hx - math.cos(a + 0.6) * head, hy - math.sin(a + 0.6) * head)]
    c.poly(pts, col)


def curved_arrow(c, cx, cy, r, start, end, col, clockwise=True):
    c.ring(cx, cy, r, col, 1.6, start, end)
    a = math.radians(end if clockwise else start)
    x, y = cx + r * math.cos(a), cy + r * math.sin(a)
    t = a + (math.pi / 2 if clockwise else -math.pi / 2)  # the direction of travel
    c.poly([(x + math.cos(t) * 3, y + math.sin(t) * 3), (x + math.cos(t + 2.2) * 3, y + math.sin(t + 2.2) * 3),
            (x + math.cos(t - 2.2) * 3, y + math.sin(t - 2.2) * 3)], col)


def magnifier(c, cx=6, cy=6, r=4.5, inside=None):
    c.disc(cx, cy, r, LB)
    c.ring(cx, cy, r, K, 1.5)
    for i in range(4):
        c.rect(int(cx + 3 + i), int(cy + 3 + i), int(cx + 5 + i), int(cy + 5 + i), K)
    if inside == '+':
        c.rect(int(cx) - 2, int(cy), int(cx) + 3, int(cy) + 1, K)
        c.rect(int(cx), int(cy) - 2, int(cx) + 1, int(cy) + 3, K)
    elif inside == '-':
        c.rect(int(cx) - 2, int(cy), int(cx) + 3, int(cy) + 1, K)


def cube(c, face=O, side=None, top=None, x=2, y=4, s=8, d=4):
    side = side or tuple(max(0, v - 50) for v in face[:3]) + (255,)
    top = top or tuple(min(255, v + 40) for v in face[:3]) + (255,)
    c.poly([(x, y + d), (x + s, y + d), (x + s, y + d + s), (x, y + d + s)], face)
    c.poly([(x, y + d), (x + d, y), (x + s + d, y), (x + s, y + d)], top)
    c.poly([(x + s, y + d), (x + s + d, y), (x + s + d, y + s), (x + s, y + d + s)], side)


def bands(c, x0, y0, x1, y1, colours, vertical=True):
    n = len(colours)
    for i, col in enumerate(colours):
        if vertical:
            c.rect(x0, y0 + (y1 - y0) * i // n, x1, y0 + (y1 - y0) * (i + 1) // n, col)
        else:
            c.rect(x0 + (x1 - x0) * i // n, y0, x0 + (x1 - x0) * (i + 1) // n, y1, col)


RAINBOW = [R, O, Y, G, LB, B]


def plus_badge(c, col=G):
    c.rect(10, 8, 16, 14, W)
    c.rect(12, 9, 14, 13, col)
    c.rect(11, 10, 15, 12, col)


def cross_badge(c):
    for i in range(5):
        c.rect(10 + i, 9 + i, 12 + i, 11 + i, R)
        c.rect(14 - i, 9 + i, 16 - i, 11 + i, R)


def grid(c, x0, y0, x1, y1, step, col):
    for x in range(x0, x1 + 1, step):
        c.line(x, y0, x, y1, col)
    for y in range(y0, y1 + 1, step):
        c.line(x0, y, x1, y, col)


def plane(c, points, col=LB):
    c.poly(points, col)
    for a, b in zip(points, points[1:] + points[:1]):
        c.line(int(a[0]), int(a[1]), int(b[0]), int(b[1]), B)


def eye(c, pupil=B):
    c.poly([(1, 8), (5, 4), (11, 4), (15, 8), (11, 12), (5, 12)], W)
    c.line(1, 8, 5, 4, K), c.line(5, 4, 10, 4, K), c.line(10, 4, 14, 8, K)
    c.line(1, 8, 5, 12, K), c.line(5, 12, 10, 12, K), c.line(10, 12, 14, 8, K)
    c.disc(8, 8, 2.6, pupil)
    c.disc(8, 8, 1, K)


def pin(c, x, col=GY):
    c.rect(x, 3, x + 2, 13, col)
    c.rect(x - 1, 2, x + 3, 4, K)


# ---- the pictures -------------------------------------------------------------------------

def _open(c): folder(c, True); arrow(c, 9, 6, 13, 2, G)
def _refresh(c): curved_arrow(c, 8, 8, 5, 200, 340, G); curved_arrow(c, 8, 8, 5, 20, 160, G)
def _auto_refresh(c): _refresh(c); c.disc(8, 8, 2.2, B)
def _print(c): c.rect(4, 1, 12, 6, W); c.box(4, 1, 11, 6, K); c.rect(1, 6, 15, 12, GY); c.box(1, 6, 14, 11, K); c.rect(4, 10, 12, 15, W); c.box(4, 10, 11, 14, K); c.set(12, 8, G)
def _preview(c): page(c, 1, 1, 10, 14); [c.line(3, y, 8, y, GY) for y in (4, 6, 8)]; magnifier(c, 9, 9, 3.5)
def _copy(c): page(c, 1, 1, 9, 10, LG); page(c, 6, 5, 14, 14)
def _save_image(c): c.rect(1, 2, 15, 14, LB); c.box(1, 2, 14, 13, K); c.poly([(2, 13), (6, 7), (9, 11), (11, 9), (14, 13)], G); c.disc(11, 5, 1.6, Y)
def _new_window(c): window(c, 1, 1, 12, 11); plus_badge(c)
def _new_result(c): page(c, 2, 1, 11, 14); bands(c, 4, 4, 10, 12, [R, Y, G, B]); plus_badge(c)
def _tile_h(c): window(c, 1, 1, 14, 6); window(c, 1, 8, 14, 14)
def _tile_v(c): window(c, 1, 2, 7, 13); window(c, 8, 2, 14, 13)
def _final_pane(c): window(c, 1, 1, 14, 14, G); [c.rect(3, y, 12, y + 1, GY) for y in (6, 8, 10, 12)]; c.rect(3, 6, 5, 7, R)
def _progress_pane(c): window(c, 1, 1, 14, 14, O); [c.rect(3, y, 3 + w, y + 1, B) for y, w in ((6, 9), (8, 6), (10, 4), (12, 2))]
def _entity_pane(c): cube(c, O, x=1, y=1, s=6, d=3); cube(c, GY, x=6, y=6, s=6, d=3)
def _isolated(c): c.disc(5, 6, 3.5, R); c.disc(11, 11, 2.5, R); c.disc(12, 4, 1.5, R)
def _viewpoint_pane(c): eye(c)
def _full_screen(c):
    c.box(3, 3, 12, 12, GY)
    for (x0, y0, x1, y1) in ((5, 5, 1, 1), (10, 5, 14, 1), (5, 10, 1, 14), (10, 10, 14, 14)):
        arrow(c, x0, y0, x1, y1, B, 3)
def _legend(c): bands(c, 2, 1, 7, 15, RAINBOW); c.box(2, 1, 6, 14, K); [c.line(9, y, 13, y, K) for y in (2, 8, 14)]
def _axis(c): arrow(c, 3, 12, 14, 12, R); arrow(c, 3, 12, 3, 1, G); arrow(c, 3, 12, 9, 6, B)
def _title(c): window(c, 1, 2, 14, 13, GY); c.rect(3, 6, 13, 8, K); c.rect(5, 8, 11, 9, K)
def _rotation_tool(c): c.disc(8, 8, 7, GY); c.disc(8, 8, 3, O); [c.poly(p, W) for p in ([(8, 1), (6, 4), (10, 4)], [(8, 15), (6, 12), (10, 12)], [(1, 8), (4, 6), (4, 10)], [(15, 8), (12, 6), (12, 10)])]
def _help(c): c.disc(8, 8, 7, B); c.text(5, 3, '?', W, 2)


def _section(c): cube(c, LG, x=1, y=4, s=8, d=4); plane(c, [(7, 2), (9, 0), (9, 12), (7, 15)], (250, 120, 90, 200))
def _plus(c): c.rect(2, 7, 14, 9, G); c.rect(7, 2, 9, 14, G)
def _minus(c): c.rect(2, 7, 14, 9, R)
def _plane_yz(c): arrow(c, 1, 8, 14, 8, R); plane(c, [(7, 2), (10, 0), (10, 12), (7, 15)])
def _plane_xz(c): arrow(c, 8, 15, 8, 1, G); plane(c, [(2, 7), (12, 7), (14, 10), (4, 10)])
def _plane_xy(c): arrow(c, 3, 13, 13, 3, B); plane(c, [(2, 4), (10, 4), (10, 13), (2, 13)])
def _plane(c): plane(c, [(1, 11), (6, 3), (15, 3), (10, 11)], (120, 200, 250, 180))
def _contour_only(c): c.poly([(1, 12), (5, 3), (15, 3), (11, 12)], LG); bands(c, 5, 5, 11, 11, [R, Y, G])
def _mesh(c): c.rect(1, 1, 15, 15, W); grid(c, 1, 1, 14, 14, 3, K)
def _flip(c): c.rect(7, 1, 9, 15, GY); arrow(c, 5, 8, 1, 8, B); arrow(c, 10, 8, 14, 8, B)
def _reset(c): curved_arrow(c, 8, 8, 5, 300, 210, B, clockwise=False); c.disc(8, 8, 1.5, K)
def _free_plane(c): plane(c, [(2, 13), (4, 4), (14, 2), (12, 12)], (200, 160, 250, 200)); c.disc(8, 8, 1.5, P)
def _detail(c): c.rect(1, 1, 11, 11, W); grid(c, 1, 1, 10, 10, 3, GY); magnifier(c, 8, 8, 3.5)
def _track(c): c.ring(8, 8, 5, R, 1.5); c.line(8, 0, 8, 15, K); c.line(0, 8, 15, 8, K)
def _measure(c): c.poly([(1, 11), (11, 1), (15, 5), (5, 15)], Y); [c.line(3 + 2 * i, 9 - 2 * i, 5 + 2 * i, 11 - 2 * i, K) for i in range(5)]
def _line_data(c): c.line(1, 14, 14, 14, K); c.line(1, 1, 1, 14, K); c.line(2, 11, 5, 6, R); c.line(5, 6, 9, 9, R); c.line(9, 9, 14, 3, R)
def _pick_seeds(c): [c.disc(x, y, 1.3, G) for x, y in ((3, 3), (8, 2), (3, 8))]; c.poly([(7, 7), (15, 11), (11, 12), (13, 15), (12, 15.5), (10, 13), (7, 15)], K)


def _play(c): c.poly([(4, 2), (13, 8), (4, 14)], G)
def _stop(c): c.rect(3, 3, 13, 13, K)
def _record(c): c.disc(8, 8, 5.5, R)
def _to_start(c): c.rect(2, 3, 4, 13, K); c.poly([(13, 3), (5, 8), (13, 13)], K)
def _step_back(c): c.poly([(12, 3), (4, 8), (12, 13)], B)
def _step_on(c): c.poly([(2, 3), (8, 8), (2, 13)], B); c.poly([(8, 3), (14, 8), (8, 13)], B)
def _to_end(c): c.poly([(3, 3), (11, 8), (3, 13)], K); c.rect(12, 3, 14, 13, K)
def _loop(c): c.ring(8, 8, 5, B, 1.8, 0, 360); c.poly([(13, 5), (16, 9), (10, 9)], B)
def _option(c):
    for k in range(8):
        a = k * math.pi / 4
        c.disc(8 + 5.5 * math.cos(a), 8 + 5.5 * math.sin(a), 1.6, GY)
    c.disc(8, 8, 5, GY); c.disc(8, 8, 2, W)


def _zoom_in(c): magnifier(c, inside='+')
def _zoom_out(c): magnifier(c, inside='-')
def _fit(c):
    c.box(4, 4, 11, 11, K)
    for (x0, y0, x1, y1) in ((0, 0, 3, 3), (15, 0, 12, 3), (0, 15, 3, 12), (15, 15, 12, 12)):
        arrow(c, x0, y0, x1, y1, B, 2)
def _reset_view(c): c.poly([(8, 1), (15, 8), (13, 8), (13, 14), (3, 14), (3, 8), (1, 8)], LB); c.rect(7, 10, 10, 15, B)
def _previous_view(c): curved_arrow(c, 9, 10, 5, 200, 330, B, clockwise=False); c.rect(9, 10, 10, 11, B)
def _zoom_window(c): [c.set(x, 1, K) for x in range(1, 13, 2)]; [c.set(x, 10, K) for x in range(1, 13, 2)]; [c.set(1, y, K) for y in range(1, 11, 2)]; [c.set(12, y, K) for y in range(1, 11, 2)]; magnifier(c, 10, 10, 3)
def _axial(c): c.line(8, 0, 8, 15, K); c.ring(8, 9, 6, B, 1.5, 20, 160); c.poly([(1, 8), (4, 6), (4, 11)], B)
def _rotate_right(c): curved_arrow(c, 8, 9, 5, 180, 20, O)
def _rotate_left(c): curved_arrow(c, 8, 9, 5, 160, 0, O, clockwise=False)
def _spin(c): curved_arrow(c, 8, 8, 6, 270, 160, P); curved_arrow(c, 8, 8, 3, 90, 340, P)
def _fast(c): c.poly([(6, 3), (14, 8), (6, 13)], O); [c.line(0, y, 4, y, GY) for y in (5, 8, 11)]
def _centrifugal(c):
    c.disc(8, 8, 2.5, K)
    for k in range(4):
        a = k * math.pi / 2 + math.pi / 4
        arrow(c, int(8 + 3 * math.cos(a)), int(8 + 3 * math.sin(a)), int(8 + 7 * math.cos(a)), int(8 + 7 * math.sin(a)), R, 2)
def _gravity(c): arrow(c, 8, 1, 8, 11, B, 4); c.rect(1, 13, 15, 15, BR)
def _viewpoint_camera(c): c.rect(1, 5, 12, 13, K); c.disc(6.5, 9, 2.5, LB); c.poly([(12, 7), (15, 5), (15, 13), (12, 11)], K); c.rect(3, 3, 7, 5, K)
def _projection(c): c.poly([(1, 8), (14, 2), (14, 14)], LB); c.line(1, 8, 14, 2, B); c.line(1, 8, 14, 14, B); c.line(14, 2, 14, 14, B)
def _show_result(c): bands(c, 1, 1, 15, 15, RAINBOW, vertical=False)
def _show_mesh(c): c.rect(1, 1, 15, 15, LG); grid(c, 1, 1, 14, 14, 2, K)
def _outline(c): c.box(1, 4, 10, 14, K); c.box(5, 1, 14, 10, K); c.line(1, 4, 5, 1, K); c.line(10, 4, 14, 1, K); c.line(10, 14, 14, 10, K)
def _geometry(c): cube(c, LB, x=1, y=3, s=9, d=4)
def _cast(c): cube(c, O, x=2, y=3, s=8, d=4)
def _mould(c): c.rect(1, 3, 15, 15, GY); c.rect(4, 6, 12, 12, W); c.box(1, 3, 14, 14, K)
def _insert(c): c.rect(1, 3, 15, 15, O); c.rect(5, 7, 11, 11, GY); c.box(5, 7, 10, 10, K)
def _attach(c): c.rect(1, 5, 10, 14, O); c.rect(10, 3, 15, 9, G); c.box(10, 3, 14, 8, K)
def _channel(c): c.rect(0, 6, 16, 10, B); c.line(0, 5, 15, 5, K); c.line(0, 10, 15, 10, K)
def _exothermic(c): c.poly([(8, 1), (13, 8), (12, 13), (8, 15), (4, 13), (3, 8), (6, 5), (7, 9)], O); c.poly([(8, 7), (10, 11), (8, 14), (6, 11)], Y)


def _contour(c): c.disc(8, 8, 7, B); c.disc(8, 8, 5, G); c.disc(8, 8, 3, Y); c.disc(8, 8, 1.5, R)
def _vector_setting(c): [arrow(c, x, 12, x + 4, 4, B, 2) for x in (1, 6, 11)]
def _segmentation(c): bands(c, 1, 1, 15, 15, [R, O, Y, G, B], vertical=True)
def _inverse(c): bands(c, 1, 1, 8, 15, [R, Y, B]); bands(c, 8, 1, 15, 15, [B, Y, R])
def _trim_below(c): bands(c, 4, 1, 12, 11, [R, O, Y, G]); c.rect(1, 12, 15, 14, K); arrow(c, 8, 15, 8, 12, K, 2)
def _trim_above(c): bands(c, 4, 5, 12, 15, [G, LB, B, P]); c.rect(1, 2, 15, 4, K)
def _stream_animation(c): c.ring(2, 14, 11, B, 1.5, 270, 360); c.poly([(9, 8), (15, 11.5), (9, 15)], G)
def _setup_seeds(c): [c.disc(x, y, 1.3, G) for x in (3, 7) for y in (3, 7, 11)]; _option_small(c)
def _option_small(c):
    c.disc(12, 12, 3.5, GY); c.disc(12, 12, 1.3, W)
def _clear_seeds(c): [c.disc(x, y, 1.3, G) for x in (3, 7) for y in (3, 7)]; cross_badge(c)
def _streamline(c): c.ring(0, 16, 12, B, 1.5, 270, 360); c.ring(0, 16, 8, B, 1.5, 270, 360); c.ring(0, 16, 4, B, 1.5, 270, 360)
def _show_vector(c): [arrow(c, x, y, x + 3, y - 3, R, 2) for x in (1, 8) for y in (6, 14)]
def _vector_contour(c): bands(c, 1, 1, 15, 15, [Y, G, LB]); [arrow(c, x, 12, x + 3, 5, K, 2) for x in (2, 9)]
def _sensor(c): c.rect(6, 1, 10, 11, W); c.box(6, 1, 9, 11, K); c.rect(7, 5, 9, 11, R); c.disc(8, 12.5, 3, R)


def _real_shape(c): c.disc(8, 8, 7, (90, 140, 210, 255)); c.disc(6, 6, 3.5, (150, 190, 240, 255)); c.disc(5, 5, 1.5, W)
def _build_shape(c): _real_shape(c); plus_badge(c, O)


def _machine(c): c.rect(1, 1, 15, 4, GY); c.rect(2, 4, 4, 13, GY); c.rect(12, 4, 14, 13, GY); c.rect(5, 5, 11, 8, B); c.rect(1, 13, 15, 15, K)
def _install_pin(c): pin(c, 4); plus_badge(c)
def _import(c): c.rect(1, 8, 15, 15, LG); c.box(1, 8, 14, 14, K); arrow(c, 8, 0, 8, 11, G, 3)
def _delete_all(c): pin(c, 2); pin(c, 6); cross_badge(c)
def _contact_area(c): c.rect(1, 4, 15, 12, LG); [c.line(x, 11, x + 6, 5, R) for x in range(1, 10, 3)]; c.box(1, 4, 14, 11, K)
def _show_hide(c): eye(c, G); c.line(1, 14, 14, 1, R); c.line(2, 14, 15, 1, R)


def _load(c): folder(c, True); arrow(c, 8, 1, 8, 9, B, 3)
def _save(c): c.rect(1, 1, 15, 15, B); c.rect(4, 1, 12, 6, W); c.rect(3, 9, 13, 15, LG); c.rect(9, 2, 11, 5, K)
def _project(c): folder(c); page(c, 6, 2, 12, 10)


PICTURES = {
    'open': _open, 'refresh': _refresh, 'auto-refresh': _auto_refresh, 'print': _print, 'preview': _preview,
    'copy': _copy, 'save-image': _save_image, 'new-window': _new_window, 'new-result': _new_result,
    'tile-horizontal': _tile_h, 'tile-vertical': _tile_v, 'final-pane': _final_pane,
    'progress-pane': _progress_pane, 'entity-pane': _entity_pane, 'isolated': _isolated,
    'viewpoint-pane': _viewpoint_pane, 'full-screen': _full_screen, 'legend': _legend, 'axis': _axis,
    'title': _title, 'rotation-tool': _rotation_tool, 'help': _help,
    'section': _section, 'plus': _plus, 'minus': _minus, 'plane-yz': _plane_yz, 'plane-xz': _plane_xz,
    'plane-xy': _plane_xy, 'plane': _plane, 'contour-only': _contour_only, 'mesh': _mesh, 'flip': _flip,
    'reset': _reset, 'free-plane': _free_plane, 'detail': _detail, 'track': _track, 'measure': _measure,
    'line-data': _line_data, 'pick-seeds': _pick_seeds,
    'play': _play, 'stop': _stop, 'record': _record, 'to-start': _to_start, 'step-back': _step_back,
    'step-on': _step_on, 'to-end': _to_end, 'loop': _loop, 'options': _option,
    'zoom-in': _zoom_in, 'zoom-out': _zoom_out, 'fit': _fit, 'reset-view': _reset_view,
    'previous-view': _previous_view, 'zoom-window': _zoom_window, 'axial-rotate': _axial,
    'rotate-right': _rotate_right, 'rotate-left': _rotate_left, 'spin': _spin, 'fast-moving': _fast,
    'centrifugal': _centrifugal, 'gravity': _gravity, 'viewpoint': _viewpoint_camera, 'projection': _projection,
    'show-result': _show_result, 'show-mesh': _show_mesh, 'outline': _outline, 'geometry': _geometry,
    'cast': _cast, 'mould': _mould, 'insert': _insert, 'attach': _attach, 'channel': _channel,
    'exothermic': _exothermic,
    'contour': _contour, 'vector-setting': _vector_setting, 'segmentation': _segmentation, 'inverse': _inverse,
    'trim-below': _trim_below, 'trim-above': _trim_above, 'stream-animation': _stream_animation,
    'setup-seeds': _setup_seeds, 'clear-seeds': _clear_seeds, 'streamline': _streamline,
    'show-vector': _show_vector, 'vector-contour': _vector_contour, 'sensor': _sensor,
    'real-shape': _real_shape, 'build-shape': _build_shape,
    'machine': _machine, 'install-pin': _install_pin, 'import': _import, 'delete-all': _delete_all,
    'contact-area': _contact_area, 'show-hide': _show_hide,
    'load': _load, 'save': _save, 'project': _project,
}
NAMES = sorted(PICTURES)


def picture(name):
    """The 16x16 picture `name` (one of NAMES); KeyError for another name."""
    c = Canvas(16, 16)
    PICTURES[name](c)
    return c
