"""Small SVG builders shared by the picture kinds: colours, documents,
rounded shapes, gradients, soft shadows and text in the game's font.

    doc = Doc(w, h); doc.add(rect(...)); doc.text(...); doc.render() -> str
"""
from xml.sax.saxutils import escape

FONT = 'Noto Sans CJK SC'
PALETTE = {}


def colour(value):
    """'#RRGGBB', '#RRGGBBAA' or a palette name -> (#rrggbb, opacity)."""
    value = PALETTE.get(value, value)
    if not value.startswith('#') or len(value) not in (7, 9):
        raise ValueError('not a colour: ' + value)
    opacity = int(value[7:9], 16) / 255 if len(value) == 9 else 1.0
    return value[:7].lower(), round(opacity, 3)


def paint(value, attr='fill'):
    c, a = colour(value)
    return f'{attr}="{c}"' + (f' {attr}-opacity="{a}"' if a < 1 else '')


def mix(a, b, t):
    """Colour between a and b (t = 0 gives a)."""
    ca, cb = colour(a)[0], colour(b)[0]
    parts = [round(int(ca[i:i + 2], 16) * (1 - t) + int(cb[i:i + 2], 16) * t) for i in (1, 3, 5)]
    return '#%02x%02x%02x' % tuple(parts)


class Doc:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs, self.body = [], []
        self._ids = 0

    def uid(self, stem):
        self._ids += 1
        return f'{stem}{self._ids}'

    def add(self, *parts):
        self.body.extend(parts)

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1):
        gid = self.uid('g')
        s = ''.join(f'<stop offset="{o}" stop-color="{colour(c)[0]}" stop-opacity="{colour(c)[1]}"/>'
                    for o, c in stops)
        self.defs.append(f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{s}</linearGradient>')
        return f'url(#{gid})'

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5):
        gid = self.uid('r')
        s = ''.join(f'<stop offset="{o}" stop-color="{colour(c)[0]}" stop-opacity="{colour(c)[1]}"/>'
                    for o, c in stops)
        self.defs.append(f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}">{s}</radialGradient>')
        return f'url(#{gid})'

    def shadow(self, blur=3, dy=2, opacity=0.22, tint='#2e2440'):
        fid = self.uid('s')
        self.defs.append(
            f'<filter id="{fid}" x="-30%" y="-30%" width="160%" height="160%">'
            f'<feGaussianBlur in="SourceAlpha" stdDeviation="{blur}"/><feOffset dy="{dy}" result="b"/>'
            f'<feFlood flood-color="{tint}" flood-opacity="{opacity}"/><feComposite in2="b" operator="in"/>'
            f'<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>')
        return f'url(#{fid})'

    def blur(self, amount):
        fid = self.uid('b')
        self.defs.append(f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%">'
                         f'<feGaussianBlur stdDeviation="{amount}"/></filter>')
        return f'url(#{fid})'

    def clip(self, shape):
        cid = self.uid('c')
        self.defs.append(f'<clipPath id="{cid}">{shape}</clipPath>')
        return f'url(#{cid})'

    def text(self, x, y, s, size, fill='ink', weight=400, anchor='middle', extra=''):
        """Text whose visual middle (for CJK and digits) is at y."""
        lines = s.split('\n')
        step = size * 1.35
        top = y - step * (len(lines) - 1) / 2
        for i, line in enumerate(lines):
            base = top + i * step + size * 0.36
            self.body.append(
                f'<text x="{x}" y="{base:.1f}" font-family="{FONT}" font-size="{size}" font-weight="{weight}" '
                f'text-anchor="{anchor}" {paint(fill)} {extra}>{escape(line)}</text>')

    def render(self):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}"><defs>{"".join(self.defs)}</defs>{"".join(self.body)}</svg>')


def rrect(x, y, w, h, r, attrs=''):
    r = min(r, w / 2, h / 2)
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" ry="{r}" {attrs}/>'


def rrect_path(x, y, w, h, tl=0, tr=0, br=0, bl=0):
    """Rounded rectangle with its own radius per corner, as path data."""
    return (f'M{x + tl},{y} H{x + w - tr} A{tr},{tr} 0 0 1 {x + w},{y + tr} V{y + h - br} '
            f'A{br},{br} 0 0 1 {x + w - br},{y + h} H{x + bl} A{bl},{bl} 0 0 1 {x},{y + h - bl} '
            f'V{y + tl} A{tl},{tl} 0 0 1 {x + tl},{y} Z')


def heart_path(cx, cy, w, h):
    """A plump heart centred on (cx, cy), w wide and h tall."""
    sx, sy = w / 100, h / 92

    def p(x, y):
        return f'{cx + (x - 50) * sx:.2f},{cy + (y - 46) * sy:.2f}'
    return (f'M{p(50, 90)} C{p(20, 70)} {p(0, 52)} {p(0, 28)} C{p(0, 10)} {p(14, 0)} {p(28, 0)} '
            f'C{p(38, 0)} {p(46, 6)} {p(50, 14)} C{p(54, 6)} {p(62, 0)} {p(72, 0)} '
            f'C{p(86, 0)} {p(100, 10)} {p(100, 28)} C{p(100, 52)} {p(80, 70)} {p(50, 90)} Z')


def star_path(cx, cy, r, inner=0.45, points=5):
    import math
    pts = []
    for i in range(points * 2):
        a = math.pi * i / points - math.pi / 2
        rr = r if i % 2 == 0 else r * inner
        pts.append(f'{cx + rr * math.cos(a):.2f},{cy + rr * math.sin(a):.2f}')
    return 'M' + ' L'.join(pts) + ' Z'


def sparkle_path(cx, cy, r):
    """Four-pointed twinkle."""
    k = r * 0.22
    return (f'M{cx},{cy - r} Q{cx + k},{cy - k} {cx + r},{cy} Q{cx + k},{cy + k} {cx},{cy + r} '
            f'Q{cx - k},{cy + k} {cx - r},{cy} Q{cx - k},{cy - k} {cx},{cy - r} Z')
