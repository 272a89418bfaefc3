"""The people of the picture set: heads drawn by DiceBear (heads.mjs), the
bust built around them, and the backgrounds in each person's palette and
motif.

    heads = Heads(manifest['people'], workdir, assets_dir)
    person = heads.person('F', 3)          # list letter of the picture, number 1-11
    bust(doc, person, heads.svg(person), x, y, size)
"""
import json
import math
import os
import random
import re
import subprocess

from .svg import colour, mix, paint, heart_path, star_path, sparkle_path

OUTLINE = 'stroke="#000000" stroke-width="14" stroke-linejoin="round"'


class Heads:
    def __init__(self, people, workdir, assets_dir):
        self.people = people
        looks = []
        for g in ('F', 'M'):
            for i, look in enumerate(people[g]):
                looks.append({'id': f'{g}_{i + 1:02d}', 'options': _lorelei_options(look)})
        for g in ('F', 'M'):
            looks.append({'id': f'player_{g}', 'options': _lorelei_options(people['player_' + g])})
        os.makedirs(workdir, exist_ok=True)
        looks_file = os.path.join(workdir, 'looks.json')
        with open(looks_file, 'w') as f:
            json.dump(looks, f, indent=1)
        script = os.path.join(assets_dir, 'artgen', 'heads.mjs')
        if not os.path.isdir(os.path.join(assets_dir, 'node_modules', '@dicebear', 'lorelei')):
            raise SystemExit('artworks: assets/node_modules is missing; run scripts/setup (npm ci in assets/)')
        subprocess.run(['node', script, looks_file, os.path.join(workdir, 'heads')], check=True)
        self._svg = {}
        for look in looks:
            with open(os.path.join(workdir, 'heads', look['id'] + '.svg'), encoding='utf-8') as f:
                self._svg[look['id']] = _inner(f.read())

    def person(self, letter, number):
        """Look of the partner shown by a picture named with letter and number."""
        if number == 11:
            return dict(self.people['outsider'], id=None)
        return dict(self.people[letter][number - 1], id=f'{letter}_{number:02d}')

    def player(self, letter):
        return dict(self.people['player_' + letter], id='player_' + letter)

    def svg(self, person):
        return self._svg.get(person['id'], '')


def _lorelei_options(look):
    keys = ('hair', 'hairColor', 'skinColor', 'eyes', 'eyebrows', 'mouth', 'glasses', 'glassesColor', 'earrings',
            'earringsColor', 'hairAccessories', 'hairAccessoriesColor', 'freckles', 'frecklesColor', 'head', 'nose')
    return {k: look[k] for k in keys if k in look}


def _inner(svg):
    svg = re.sub(r'<metadata.*?</metadata>', '', svg, flags=re.S)
    return re.sub(r'^<svg[^>]*>|</svg>\s*$', '', svg.strip())


# ---- bust ---------------------------------------------------------------

# In the head's own 980-unit box: the neck's base is at y ~ 830, x 330-630.
SHOULDERS = ('M-110 2300 L-100 1300 C-90 1140 -60 1020 20 960 C120 890 280 880 360 850 L600 850 '
             'C680 880 840 890 940 960 C1020 1020 1050 1140 1060 1300 L1070 2300 Z')

NECKLINES = {
    'round': 'M372 846 Q480 960 588 846 Z',
    'vneck': 'M380 846 L480 1010 L580 846 Z',
    'shirt': 'M380 846 L480 990 L580 846 Z',
    'blouse': 'M372 846 Q480 975 588 846 Z',
    'sailor': 'M385 846 L480 980 L575 846 Z',
    'hoodie': 'M372 846 Q480 950 588 846 Z',
}


def _collar(style, cloth):
    light = mix(cloth, '#ffffff', 0.55)
    deep = mix(cloth, '#000000', 0.25)
    if style == 'shirt':
        return (f'<path d="M374 838 L470 992 L404 1030 L318 900 Z" fill="{light}" {OUTLINE}/>'
                f'<path d="M586 838 L490 992 L556 1030 L642 900 Z" fill="{light}" {OUTLINE}/>')
    if style == 'blouse':
        return (f'<path d="M372 842 C300 910 340 1030 476 985 C450 955 400 915 372 842 Z" fill="#ffffff" {OUTLINE}/>'
                f'<path d="M588 842 C660 910 620 1030 484 985 C510 955 560 915 588 842 Z" fill="#ffffff" {OUTLINE}/>'
                f'<circle cx="480" cy="1015" r="18" fill="{deep}" {OUTLINE}/>')
    if style == 'sailor':
        return (f'<path d="M300 870 L480 1070 L660 870 L760 930 L480 1180 L200 930 Z" fill="#ffffff" {OUTLINE}/>'
                f'<path d="M262 912 L480 1128 L698 912" fill="none" stroke="{light}" stroke-width="16"/>'
                f'<path d="M480 1080 L390 1040 L400 1130 Z M480 1080 L570 1040 L560 1130 Z" fill="#e5485f" {OUTLINE}/>'
                f'<circle cx="480" cy="1082" r="22" fill="#e5485f" {OUTLINE}/>')
    if style == 'hoodie':
        return (f'<path d="M300 860 C310 1010 650 1010 660 860 C620 905 340 905 300 860 Z" fill="{deep}" {OUTLINE}/>'
                f'<path d="M430 985 L420 1160 M530 985 L540 1160" stroke="#ffffff" stroke-width="12" stroke-linecap="round"/>')
    if style == 'vneck':
        return f'<path d="M380 846 L480 1010 L580 846" fill="none" stroke="{light}" stroke-width="12"/>'
    return ''


def bust(person, head_svg, x, y, size, extra=''):
    """Head and shoulders: the head's 980-unit box is size wide at (x, y);
    the clothes run on below it."""
    if not head_svg:
        return ''
    cloth, style = person['clothes']
    skin = '#' + person['skinColor']
    s = size / 980
    shade = mix(cloth, '#2e2440', 0.12)
    folds = (f'<path d="M150 1300 C170 1200 200 1140 240 1100 M810 1300 C790 1200 760 1140 720 1100" fill="none" '
             f'stroke="{shade}" stroke-opacity="0.6" stroke-width="10" stroke-linecap="round"/>')
    body = (f'<path d="{SHOULDERS}" {paint(cloth)} {OUTLINE}/>' + folds +
            f'<path d="{NECKLINES[style]}" fill="{skin}" {OUTLINE}/>' + _collar(style, cloth))
    return f'<g transform="translate({x:.1f} {y:.1f}) scale({s:.5f})" {extra}>{head_svg}{body}</g>'


def outsider_mark(doc, cx, cy, size, person):
    """An envelope with a heart seal: the sender from outside the list."""
    w, h = size, size * 0.7
    x, y = cx - w / 2, cy - h / 2
    deep = person['palette'][2]
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{size * 0.08}" fill="#ffffff"/>'
            f'<path d="M{x} {y + 2} L{cx} {cy + h * 0.12} L{x + w} {y + 2}" fill="none" {paint(deep, "stroke")} '
            f'stroke-width="{size * 0.06}" stroke-linejoin="round"/>'
            f'<path d="{heart_path(cx, cy + h * 0.14, size * 0.28, size * 0.25)}" fill="#ff5c8a"/>')


# ---- backgrounds --------------------------------------------------------

def motif(name, x, y, w, h, fill, opacity, seed, scale=1.0, count=None):
    """A scatter of the person's motif, the same for the same seed."""
    rnd = random.Random(seed)
    n = count or max(6, int(w * h / (9000 * scale * scale)))
    out = []
    for _ in range(n):
        cx, cy = x + rnd.random() * w, y + rnd.random() * h
        r = (8 + rnd.random() * 14) * scale
        a = rnd.random() * 360
        out.append(_motif_shape(name, cx, cy, r, a, rnd))
    c, o = colour(fill)
    return f'<g fill="{c}" stroke="{c}" fill-opacity="{opacity * o:.3f}" stroke-opacity="{opacity * o:.3f}">{"".join(out)}</g>'


def _motif_shape(name, cx, cy, r, a, rnd):
    rot = f'transform="rotate({a:.0f} {cx:.1f} {cy:.1f})"'
    if name == 'petals':
        return f'<ellipse cx="{cx:.1f}" cy="{cy:.1f}" rx="{r:.1f}" ry="{r * 0.55:.1f}" stroke="none" {rot}/>'
    if name == 'hearts':
        return f'<path d="{heart_path(cx, cy, r * 2, r * 1.8)}" stroke="none" {rot}/>'
    if name == 'stars':
        return f'<path d="{star_path(cx, cy, r)}" stroke="none" {rot}/>'
    if name == 'flowers':
        petals = ''.join(f'<circle cx="{cx + r * 0.55 * math.cos(k * 1.2566):.1f}" cy="{cy + r * 0.55 * math.sin(k * 1.2566):.1f}" '
                         f'r="{r * 0.42:.1f}" stroke="none"/>' for k in range(5))
        return petals
    if name == 'leaves':
        return (f'<path d="M{cx - r:.1f} {cy:.1f} Q{cx:.1f} {cy - r:.1f} {cx + r:.1f} {cy:.1f} Q{cx:.1f} {cy + r:.1f} '
                f'{cx - r:.1f} {cy:.1f} Z" stroke="none" {rot}/>')
    if name == 'notes':
        return (f'<g {rot}><ellipse cx="{cx:.1f}" cy="{cy + r * 0.6:.1f}" rx="{r * 0.42:.1f}" ry="{r * 0.32:.1f}" stroke="none"/>'
                f'<path d="M{cx + r * 0.38:.1f} {cy + r * 0.6:.1f} V{cy - r * 0.8:.1f} Q{cx + r * 0.9:.1f} {cy - r * 0.5:.1f} '
                f'{cx + r * 0.9:.1f} {cy - r * 0.1:.1f}" fill="none" stroke-width="{r * 0.14:.1f}"/></g>')
    if name == 'moon':
        if rnd.random() < 0.3:
            return (f'<path d="M{cx:.1f} {cy - r:.1f} A{r:.1f} {r:.1f} 0 1 0 {cx + r * 0.9:.1f} {cy + r * 0.4:.1f} '
                    f'A{r * 0.75:.1f} {r * 0.75:.1f} 0 1 1 {cx:.1f} {cy - r:.1f} Z" stroke="none"/>')
        return f'<path d="{sparkle_path(cx, cy, r * 0.6)}" stroke="none"/>'
    if name == 'books':
        return f'<rect x="{cx - r * 0.5:.1f}" y="{cy - r * 0.7:.1f}" width="{r:.1f}" height="{r * 1.4:.1f}" rx="{r * 0.12:.1f}" stroke="none" {rot}/>'
    if name == 'waves':
        return (f'<path d="M{cx - r * 1.5:.1f} {cy:.1f} q{r * 0.5:.1f} {-r * 0.5:.1f} {r:.1f} 0 t{r:.1f} 0 t{r:.1f} 0" '
                f'fill="none" stroke-width="{r * 0.18:.1f}" stroke-linecap="round"/>')
    if name == 'sun':
        return f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r * 0.5:.1f}" stroke="none"/>'
    if name == 'snow':
        return ''.join(f'<path d="M{cx:.1f} {cy:.1f} l{r * math.cos(k * 1.0472):.1f} {r * math.sin(k * 1.0472):.1f}" '
                       f'stroke-width="{r * 0.16:.1f}" stroke-linecap="round"/>' for k in range(6))
    if name == 'bubbles':
        return f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r * 0.7:.1f}" fill="none" stroke-width="{r * 0.14:.1f}"/>'
    return f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r * 0.35:.1f}" stroke="none"/>'


def bokeh(x, y, w, h, seed, count, fill='#ffffff', opacity=0.25, rmin=10, rmax=60, blur=None):
    rnd = random.Random(seed)
    c, _ = colour(fill)
    out = []
    for _ in range(count):
        r = rmin + rnd.random() * (rmax - rmin)
        out.append(f'<circle cx="{x + rnd.random() * w:.1f}" cy="{y + rnd.random() * h:.1f}" r="{r:.1f}" '
                   f'fill="{c}" fill-opacity="{opacity * (0.4 + 0.6 * rnd.random()):.3f}"/>')
    f = f' filter="{blur}"' if blur else ''
    return f'<g{f}>{"".join(out)}</g>'


def seed_of(person, salt):
    """A fixed seed per person and picture use."""
    key = (person.get('id') or 'outsider') + salt
    return sum((i + 1) * ord(ch) for i, ch in enumerate(key))
