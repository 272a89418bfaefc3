"""One drawing function per picture kind of the manifest. Each takes the
picture (manifest.Picture) and the context (people, names) and returns the
SVG document text; the generator rasterises it.

    svg_text = draw(pic, ctx)
"""
from .icons import icon
from .people import bust, motif, bokeh, outsider_mark, seed_of
from .svg import Doc, colour, mix, paint, rrect, rrect_path, heart_path, sparkle_path, star_path

ROSE, VIOLET, PLUM = 'rose', 'violet', 'plum'
GRADIENT = [(0, '#FF6F96'), (1, '#9A72FF')]


class Context:
    def __init__(self, heads, names):
        self.heads = heads
        self.names = names            # {('F', 1): 'fullName', ...}, empty when not written yet

    def partner(self, pic):
        if pic.entry.get('person') == 'player':
            return self.heads.player(pic.gender)
        return self.heads.person(pic.gender, pic.number)

    def name(self, pic):
        return self.names.get((pic.gender, pic.number), '')


def draw(pic, ctx):
    w, h = pic.size
    doc = Doc(w, h)
    KINDS[pic.entry['kind']](doc, pic, ctx)
    return doc.render()


# ---- plain surfaces -----------------------------------------------------

def fill(doc, pic, ctx):
    doc.add(f'<rect width="{doc.w}" height="{doc.h}" {paint(pic.entry["fill"])}/>')


def hgradient(doc, pic, ctx):
    g = doc.linear([(0, pic.entry['from']), (1, pic.entry['to'])], x2=1, y2=0)
    doc.add(f'<rect width="{doc.w}" height="{doc.h}" fill="{g}"/>')


def header(doc, pic, ctx):
    g = doc.linear(GRADIENT, x2=1, y2=0)
    doc.add(f'<rect width="{doc.w}" height="{doc.h}" fill="{g}"/>')
    doc.add(bokeh(0, 0, doc.w, doc.h, 7, 9, opacity=0.10, rmin=8, rmax=30))


def footer(doc, pic, ctx):
    g = doc.linear([(0, '#3A2E52'), (1, '#251C36')])
    doc.add(f'<rect width="{doc.w}" height="{doc.h}" fill="{g}"/>',
            f'<rect width="{doc.w}" height="1.5" fill="#ffffff" fill-opacity="0.10"/>')


def divider(doc, pic, ctx):
    doc.add(f'<rect width="{doc.w}" height="{doc.h}" {paint("lavender")}/>',
            f'<rect y="{doc.h / 2 - 0.5}" width="{doc.w}" height="1" {paint("line")}/>')


def card(doc, pic, ctx):
    e = pic.entry
    r = e.get('radius', 24)
    sh = doc.shadow(blur=4, dy=2, opacity=0.16)
    stroke = f'{paint(e["stroke"], "stroke")} stroke-width="1.5"' if 'stroke' in e else ''
    doc.add(rrect(5, 3, doc.w - 10, doc.h - 10, r, f'{paint(e["fill"])} {stroke} filter="{sh}"'))


def sheet(doc, pic, ctx):
    """The reply panel: a sheet with a soft top edge and a grabber."""
    sh = doc.shadow(blur=6, dy=-2, opacity=0.18)
    doc.add(f'<path d="{rrect_path(0, 8, doc.w, doc.h - 8, 26, 26, 0, 0)}" {paint(pic.entry["fill"])} filter="{sh}"/>')
    doc.add(rrect(doc.w / 2 - 28, 0.5, 56, 5, 2.5, paint('#C9BCD8')))


def dialog(doc, pic, ctx):
    g = doc.linear([(0, '#463A63'), (1, '#2A2140')])
    doc.add(rrect(0, 0, doc.w, doc.h, 28, f'fill="{g}"'))
    doc.add(rrect(1, 1, doc.w - 2, doc.h - 2, 27, 'fill="none" stroke="#ffffff" stroke-opacity="0.12" stroke-width="2"'))
    doc.add(f'<path d="{heart_path(doc.w / 2, 22, 26, 23)}" {paint(ROSE)}/>')


def dot(doc, pic, ctx):
    doc.add(f'<circle cx="{doc.w / 2}" cy="{doc.h / 2}" r="{doc.w / 2 - 3}" {paint(pic.entry["fill"])} '
            f'stroke="#000000" stroke-opacity="0.12" stroke-width="1"/>')


# ---- buttons and marks ----------------------------------------------------

def _button_face(doc, x, y, w, h, r, style):
    """A pill button face in one of the set's styles."""
    if style.startswith('primary'):
        g = doc.linear(GRADIENT, x2=1, y2=0)
        sh = doc.shadow(blur=4, dy=3, opacity=0.28, tint='#c2396b')
        doc.add(rrect(x, y, w, h, r, f'fill="{g}" filter="{sh}"'))
        if style == 'primaryPressed':
            doc.add(rrect(x, y, w, h, r, 'fill="#000000" fill-opacity="0.15"'))
        return 'white'
    sh = doc.shadow(blur=3, dy=2, opacity=0.20)
    doc.add(rrect(x, y, w, h, r, f'fill="#ffffff" filter="{sh}"'))
    return 'ink'


def button(doc, pic, ctx):
    e = pic.entry
    w, h = doc.w, doc.h
    ink = _button_face(doc, 4, 3, w - 8, h - 10, (h - 10) / 2, e.get('style', 'light'))
    if e.get('caption'):
        doc.text(w / 2, (h - 7) / 2 + 1, e['caption'], 30, ink, 700)


PILL_STYLES = {
    'rose': ([(0, '#FF6F96'), (1, '#FF4F7E')], 'white'),
    'gold': ([(0, '#FFC95C'), (1, '#FFA52E')], 'white'),
    'soft': ([(0, '#F2ECF7'), (1, '#E9E1F1')], 'plumLight'),
}


def pill(doc, pic, ctx):
    e = pic.entry
    w, h = doc.w, doc.h
    stops, ink = PILL_STYLES[e['style']]
    g = doc.linear(stops)
    doc.add(rrect(1, 1, w - 2, h - 2, (h - 2) / 2, f'fill="{g}"'))
    size = min(h * 0.46, 26)
    caption = e.get('caption', '')
    if e.get('icon'):
        isz = h * 0.5
        tw = len(caption) * size * (0.62 if caption.isascii() else 1.0)
        x0 = (w - isz - 6 - tw) / 2
        doc.add(icon(e['icon'], x0, (h - isz) / 2, isz, ink, stroke=2.6, filled=e['icon'] == 'play'))
        doc.text(x0 + isz + 6, h / 2, caption, size, ink, 700, anchor='start')
    else:
        weight = 700
        if caption.isascii():
            doc.text(w / 2, h / 2, caption, size * 0.95, ink, 900, extra='letter-spacing="1"')
        else:
            doc.text(w / 2, h / 2, caption, size, ink, weight)


def tag(doc, pic, ctx):
    doc.add(rrect(0.5, 0.5, doc.w - 1, doc.h - 1, (doc.h - 1) / 2, 'fill="#ffffff" fill-opacity="0.88"'))
    doc.text(doc.w / 2, doc.h / 2, pic.entry['caption'], 15, 'plumLight', 700)


def badge(doc, pic, ctx):
    r = doc.w / 2
    doc.add(f'<circle cx="{r}" cy="{r}" r="{r - 1}" fill="#ffffff"/>',
            f'<circle cx="{r}" cy="{r}" r="{r - 3.5}" {paint("#FF3B6B")}/>')


def digits(doc, pic, ctx):
    gw, gh = pic.entry['glyph']
    for d in range(10):
        doc.text(gw * d + gw / 2, gh / 2, str(d), 24, 'white', 700)


def icon_kind(doc, pic, ctx):
    e = pic.entry
    w = doc.w
    if e['icon'] == 'closeDisc':
        sh = doc.shadow(blur=2, dy=1, opacity=0.25)
        doc.add(f'<circle cx="{w / 2}" cy="{w / 2}" r="{w / 2 - 4}" {paint(e["color"])} filter="{sh}"/>')
        doc.add(icon('close', w * 0.3, w * 0.3, w * 0.4, 'white', stroke=3.2))
        return
    sh = doc.shadow(blur=1.5, dy=1, opacity=0.25) if e['color'] == 'white' else ''
    inner = icon(e['icon'], w * 0.18, w * 0.18, w * 0.64, e['color'], stroke=2.6)
    doc.add(f'<g filter="{sh}">{inner}</g>' if sh else inner)


def tab(doc, pic, ctx):
    e = pic.entry
    w, h = doc.w, doc.h
    on = pic.state == 'on'
    if on:
        doc.add(rrect(10, 8, w - 20, h - 16, 22, 'fill="#3D3157"'))
        doc.add(rrect(10, 8, w - 20, h - 16, 22, 'fill="#ffffff" fill-opacity="0.08"'))
        g = doc.linear(GRADIENT, x2=1, y2=1)
        doc.add(f'<g stroke="{g}">' + icon(e['icon'], w / 2 - 22, 18, 44, '#FF7BA0', stroke=2.3) + '</g>')
        doc.add(icon(e['icon'], w / 2 - 22, 18, 44, '#FF86A8', stroke=2.3))
        doc.text(w / 2, 88, e['caption'], 22, 'white', 700)
        doc.add(rrect(w / 2 - 14, h - 14, 28, 4, 2, f'fill="{doc.linear(GRADIENT, x2=1, y2=0)}"'))
    else:
        doc.add(icon(e['icon'], w / 2 - 22, 18, 44, '#B3A7C6', stroke=2.0))
        doc.text(w / 2, 88, e['caption'], 22, '#B3A7C6', 400)


def composer(doc, pic, ctx):
    """The message button: a field with a send disc, like a composer."""
    w, h = doc.w, doc.h
    sh = doc.shadow(blur=3, dy=2, opacity=0.30, tint='#000000')
    fillc = '#F1EBF7' if pic.entry.get('pressed') else '#ffffff'
    doc.add(rrect(4, 4, w - 8, h - 12, (h - 12) / 2, f'fill="{fillc}" filter="{sh}"'))
    doc.add(icon('chat', 26, h / 2 - 4 - 15, 30, 'violet', stroke=2.2))
    doc.text(68, h / 2 - 4, pic.entry['caption'], 26, 'muted', 400, anchor='start')
    g = doc.linear(GRADIENT, x2=1, y2=1)
    cx, cy, r = w - 4 - (h - 12) / 2, h / 2 - 4, (h - 12) / 2 - 6
    doc.add(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{g}"/>')
    doc.add(f'<path d="M{cx - 11} {cy + 1} L{cx + 12} {cy - 9} L{cx + 4} {cy + 12} L{cx + 1} {cy + 3} Z" fill="#ffffff"/>')


def choice(doc, pic, ctx):
    w, h = doc.w, doc.h
    doc.add(f'<rect width="{w}" height="{h}" {paint(pic.entry["back"])}/>')
    pressed = pic.entry.get('pressed')
    sh = doc.shadow(blur=3, dy=2, opacity=0.14)
    doc.add(rrect(3, 3, w - 6, h - 9, 22, f'fill="{"#FFE3EC" if pressed else "#ffffff"}" filter="{sh}"'))
    if pressed:
        doc.add(rrect(3, 3, w - 6, h - 9, 22, f'fill="none" {paint(ROSE, "stroke")} stroke-width="2.5"'))
    g = doc.linear([(0, '#FF6F96'), (1, '#9A72FF')])
    doc.add(rrect(12, 22, 6, h - 50, 3, f'fill="{g}"'))


def field(doc, pic, ctx):
    w, h = doc.w, doc.h
    doc.add(rrect(1, 1, w - 2, h - 2, (h - 2) / 2, f'fill="#F7F3FA" {paint("#D9CCE6", "stroke")} stroke-width="2"'))


def gender(doc, pic, ctx):
    w = doc.w
    on = pic.state == 'on'
    female = pic.gender == 'F'
    tint = '#FF5C8A' if female else '#6C8CFF'
    person = ctx.heads.player(pic.gender)
    sh = doc.shadow(blur=4, dy=3, opacity=0.18)
    c = w / 2
    doc.add(f'<circle cx="{c}" cy="{c}" r="{c - 8}" fill="#ffffff" filter="{sh}"/>')
    clip = doc.clip(f'<circle cx="{c}" cy="{c}" r="{c - 14}"/>')
    bg = doc.linear([(0, mix(tint, '#ffffff', 0.75)), (1, mix(tint, '#ffffff', 0.45))])
    doc.add(f'<g clip-path="{clip}"><rect width="{w}" height="{w}" fill="{bg}"/>'
            f'{bust(person, ctx.heads.svg(person), c - 70, 12, 140)}</g>')
    if not on:
        doc.add(f'<circle cx="{c}" cy="{c}" r="{c - 14}" fill="#ffffff" fill-opacity="0.45"/>')
        doc.add(f'<circle cx="{c}" cy="{c}" r="{c - 11}" fill="none" stroke="#D9CCE6" stroke-width="4"/>')
    else:
        doc.add(f'<circle cx="{c}" cy="{c}" r="{c - 11}" fill="none" stroke="{tint}" stroke-width="6"/>')
        doc.add(f'<circle cx="{w - 30}" cy="30" r="17" fill="{tint}" stroke="#ffffff" stroke-width="3"/>'
                f'<path d="M{w - 38} 30 L{w - 32} 36 L{w - 22} 24" fill="none" stroke="#ffffff" stroke-width="4" '
                f'stroke-linecap="round" stroke-linejoin="round"/>')


def tool(doc, pic, ctx):
    e = pic.entry
    w, h = doc.w, doc.h
    on = pic.state == 'on'
    sh = doc.shadow(blur=3, dy=2, opacity=0.16)
    if on:
        g = doc.linear(GRADIENT, x2=1, y2=0)
        doc.add(rrect(6, 4, w - 12, h - 12, 22, f'fill="{g}" filter="{sh}"'))
        ink = 'white'
    else:
        doc.add(rrect(6, 4, w - 12, h - 12, 22, f'fill="#ffffff" filter="{sh}"'))
        ink = 'plumLight'
    doc.add(icon(e['icon'], w / 2 - 15, 11, 30, ROSE if not on else 'white', stroke=2.3))
    doc.text(w / 2, 58, e['caption'], 19, ink, 700)


def tile(doc, pic, ctx):
    e = pic.entry
    w, h = doc.w, doc.h
    doc.add(f'<rect width="{w}" height="{h}" {paint("lavender")}/>')
    sh = doc.shadow(blur=4, dy=2, opacity=0.12)
    doc.add(rrect(10, 10, w - 20, h - 22, 24, f'fill="#ffffff" filter="{sh}"'))
    tint = e['tint']
    doc.add(f'<circle cx="{w / 2}" cy="68" r="36" fill="{mix(tint, "#ffffff", 0.82)}"/>')
    doc.add(icon(e['icon'], w / 2 - 20, 48, 40, tint, stroke=2.4, filled=e['icon'] == 'star'))
    doc.text(w / 2, 132, e['caption'], 22, 'plumLight', 700)


def setting_row(doc, pic, ctx):
    e = pic.entry
    w, h = doc.w, doc.h
    doc.add(f'<rect width="{w}" height="{h}" fill="#ffffff"/>', f'<rect y="{h - 1}" width="{w}" height="1" {paint("line")}/>')
    doc.add(f'<circle cx="52" cy="{h / 2}" r="24" fill="#FFE3EC"/>')
    doc.add(icon(e['icon'], 36, h / 2 - 16, 32, ROSE, stroke=2.2))
    doc.text(92, h / 2, e['caption'], 26, 'plumLight', 700, anchor='start')


def toggle(doc, pic, ctx):
    w, h = doc.w, doc.h
    on = pic.entry['on']
    track = f'fill="{doc.linear(GRADIENT, x2=1, y2=0)}"' if on else 'fill="#D8D0E1"'
    doc.add(rrect(4, 6, w - 8, h - 12, (h - 12) / 2, track))
    kx = w - 4 - (h - 12) / 2 if on else 4 + (h - 12) / 2
    sh = doc.shadow(blur=2, dy=1, opacity=0.3)
    doc.add(f'<circle cx="{kx}" cy="{h / 2}" r="{(h - 12) / 2 - 4}" fill="#ffffff" filter="{sh}"/>')


def review_button(doc, pic, ctx):
    e = pic.entry
    w, h = doc.w, doc.h
    r = 28
    corners = {'left': (0, 0, 0, r), 'right': (0, 0, r, 0), 'both': (0, 0, r, r)}[e['corner']]
    normal = pic.state == 'on'
    if e['style'] == 'plain':
        face, ink = ('#ffffff' if normal else '#F1EBF7'), 'plumLight'
        doc.add(f'<path d="{rrect_path(0, 0, w, h, *corners)}" fill="{face}"/>')
    else:
        stops = GRADIENT if e['style'] == 'rose' else [(0, '#A48BFF'), (1, '#7C5CF0')]
        doc.add(f'<path d="{rrect_path(0, 0, w, h, *corners)}" fill="{doc.linear(stops, x2=1, y2=0)}"/>')
        if not normal:
            doc.add(f'<path d="{rrect_path(0, 0, w, h, *corners)}" fill="#000000" fill-opacity="0.15"/>')
        ink = 'white'
    doc.add(f'<rect width="{w}" height="1.5" {paint("line")}/>')
    if e['corner'] == 'left':
        doc.add(f'<rect x="{w - 1}" width="1" height="{h}" {paint("line")}/>')
    doc.text(w / 2, h / 2, e['caption'], 28, ink, 700)


def review_panel(doc, pic, ctx):
    w, h = doc.w, doc.h
    doc.add(f'<path d="{rrect_path(0, 0, w, h, 28, 28, 0, 0)}" fill="#ffffff"/>')
    g = doc.linear([(0, '#FFE3EC'), (1, '#EEE8FF')])
    doc.add(f'<path d="{rrect_path(0, 0, w, 190, 28, 28, 0, 0)}" fill="{g}"/>')
    doc.add(bokeh(0, 0, w, 190, 31, 10, opacity=0.5, rmin=6, rmax=22))
    doc.add(f'<path d="{heart_path(w / 2, 92, 110, 100)}" fill="{doc.linear(GRADIENT, x2=1, y2=1)}"/>')
    for i, dx in enumerate((-130, -65, 65, 130)):
        doc.add(f'<path d="{star_path(w / 2 + dx, 150 - abs(dx) * 0.25, 16)}" {paint("gold")}/>')
    doc.add(f'<path d="{sparkle_path(w / 2 + 62, 50, 14)}" fill="#ffffff"/>')


def lock(doc, pic, ctx):
    w, h = doc.w, doc.h
    sh = doc.shadow(blur=4, dy=3, opacity=0.16)
    g = doc.linear([(0, '#EDE7F3'), (1, '#D9D0E3')])
    doc.add(rrect(8, 6, w - 16, h - 16, 26, f'fill="{g}" filter="{sh}"'))
    doc.add(motif('hearts', 8, 6, w - 16, h - 16, '#ffffff', 0.45, 5, scale=0.8, count=8))
    doc.add(f'<circle cx="{w / 2}" cy="{h / 2 - 5}" r="34" fill="#ffffff" fill-opacity="0.85"/>')
    doc.add(icon('lock', w / 2 - 22, h / 2 - 27, 44, 'muted', stroke=2.4))


# ---- chat pieces ----------------------------------------------------------

def bubble(doc, pic, ctx):
    w, h = doc.w, doc.h
    partner = pic.entry['side'] == 'partner'
    tail = 14
    r = 32 if h <= 70 else 30
    bx = tail if partner else 3
    bw = w - tail - 3
    bh = h - 9
    sh = doc.shadow(blur=2.5, dy=2, opacity=0.20, tint='#000000')
    if partner:
        face = '#ffffff'
        t = f'M{tail + 14} 8 C{tail - 2} 6 4 8 1 3 C8 16 {tail + 2} 24 {tail + 4} 30 Z'
    else:
        face = doc.linear([(0, '#FFE6EE'), (1, '#FFD3E1')])
        t = f'M{w - tail - 14} 8 C{w - tail + 2} 6 {w - 4} 8 {w - 1} 3 C{w - 8} 16 {w - tail - 2} 24 {w - tail - 4} 30 Z'
    body = rrect(bx, 1, bw, bh, r, f'fill="{face}"')
    doc.add(f'<g filter="{sh}"><path d="{t}" fill="{face}"/>{body}</g>')


def monologue(doc, pic, ctx):
    w, h = doc.w, doc.h
    part = pic.entry['part']
    face = 'fill="#2E2440" fill-opacity="0.82"'
    if part == 'top':
        doc.add(f'<path d="{rrect_path(0, 0, w, h, 20, 20, 0, 0)}" {face}/>')
        doc.add(f'<path d="{sparkle_path(w - 26, 18, 8)}" fill="#FFC95C"/>')
    elif part == 'middle':
        doc.add(f'<rect width="{w}" height="{h}" {face}/>')
    else:
        doc.add(f'<path d="{rrect_path(0, 0, w, h, 0, 0, 20, 20)}" {face}/>')


def offer(doc, pic, ctx):
    w, h = doc.w, doc.h
    sh = doc.shadow(blur=3, dy=2, opacity=0.22, tint='#000000')
    doc.add(rrect(4, 2, w - 8, h - 8, 26, f'fill="#ffffff" filter="{sh}"'))
    g = doc.linear([(0, '#FFE3EC'), (1, '#EEE8FF')], x2=1, y2=0)
    doc.add(f'<path d="{rrect_path(4, 2, w - 8, 92, 26, 26, 0, 0)}" fill="{g}"/>')
    doc.add(f'<path d="{heart_path(42, 46, 40, 36)}" fill="#B9A8D6"/>')
    doc.add(f'<path d="M34 40 L42 50 L48 42" fill="none" stroke="#ffffff" stroke-width="3" stroke-linecap="round"/>')
    doc.text(72, 46, pic.entry['caption'], 20, 'plumLight', 700, anchor='start')


def ending(doc, pic, ctx):
    w, h = doc.w, doc.h
    sh = doc.shadow(blur=5, dy=3, opacity=0.30, tint='#000000')
    g = doc.linear([(0, '#4A3A6E'), (0.55, '#3A2D58'), (1, '#2A2140')], x2=0.3, y2=1)
    doc.add(rrect(5, 3, w - 10, h - 12, 30, f'fill="{g}" filter="{sh}"'))
    doc.add(rrect(12, 10, w - 24, h - 26, 24, 'fill="none" stroke="#FFC95C" stroke-opacity="0.55" stroke-width="1.5"'))
    inside = doc.clip(rrect(12, 10, w - 24, h - 26, 24))
    doc.add(f'<g clip-path="{inside}">{bokeh(12, 10, w - 24, h - 26, 41, 14, fill="#FF8FB3", opacity=0.18, rmin=4, rmax=14)}</g>')
    for x, y, r in ((40, 36, 9), (w - 44, 40, 7), (w - 70, h - 44, 10), (52, h - 50, 6)):
        doc.add(f'<path d="{sparkle_path(x, y, r)}" fill="#FFC95C" fill-opacity="0.9"/>')


def mail_notice(doc, pic, ctx):
    w, h = doc.w, doc.h
    sh = doc.shadow(blur=4, dy=3, opacity=0.28, tint='#000000')
    g = doc.linear([(0, '#FF7EA2'), (1, '#9A72FF')], x2=1, y2=1)
    doc.add(rrect(4, 3, w - 8, h - 10, 28, f'fill="{g}" filter="{sh}"'))
    inside = doc.clip(rrect(4, 3, w - 8, h - 10, 28))
    doc.add(f'<g clip-path="{inside}">{bokeh(4, 3, w - 8, h - 10, 17, 10, opacity=0.14, rmin=10, rmax=34)}</g>')
    doc.add(icon('mail', w - 62, 14, 34, '#ffffff', stroke=1.6))
    doc.add(rrect(w - 70, h - 30 - 16, 60, 32, 16, 'fill="#ffffff" fill-opacity="0.25"'))


def heart(doc, pic, ctx):
    """The affection gauge and its effects, all on the same heart outline."""
    w, h = doc.w, doc.h
    v = pic.entry['variant']
    cx, cy = w / 2, h / 2 + 2
    hw, hh = w - 12, h - 18
    shape = heart_path(cx, cy, hw, hh)
    sh = doc.shadow(blur=2.5, dy=2, opacity=0.30, tint='#000000')
    if v == 'empty':
        doc.add(f'<path d="{shape}" fill="#2E2440" fill-opacity="0.55" stroke="#ffffff" stroke-width="4" filter="{sh}"/>')
        return
    if v in ('full', 'low'):
        stops = [(0, '#FF7EA2'), (1, '#FF3B6B')] if v == 'full' else [(0, '#9FB2FF'), (1, '#6C7BEA')]
        doc.add(f'<path d="{shape}" fill="{doc.linear(stops)}" stroke="#ffffff" stroke-width="4"/>')
        doc.add(f'<path d="M{cx - hw * 0.30} {cy - hh * 0.28} q{hw * 0.08} {-hh * 0.12} {hw * 0.2} {-hh * 0.08}" fill="none" '
                f'stroke="#ffffff" stroke-opacity="0.7" stroke-width="5" stroke-linecap="round"/>')
        return
    k = pic.number
    if v == 'fall':
        scale = 1 - 0.06 * k
        doc.add(f'<g transform="translate({cx} {cy}) scale({scale}) translate({-cx} {-cy})">'
                f'<path d="{shape}" fill="{doc.linear([(0, "#9FB2FF"), (1, "#5E6BD8")])}" stroke="#ffffff" stroke-width="4"/>'
                f'<path d="M{cx} {cy - hh * 0.32} L{cx - 8} {cy - 6} L{cx + 7} {cy + 6} L{cx - 3} {cy + hh * 0.42}" fill="none" '
                f'stroke="#ffffff" stroke-width="{2 + k}" stroke-linejoin="round" stroke-linecap="round"/></g>')
        for i in range(k):
            doc.add(f'<ellipse cx="{cx - 30 + i * 28}" cy="{h - 14 + (i % 2) * 4}" rx="4" ry="6" fill="#9FB2FF"/>')
        return
    if v == 'rise':
        scale = 0.92 + 0.06 * k
        doc.add(f'<g transform="translate({cx} {cy}) scale({scale}) translate({-cx} {-cy})">'
                f'<path d="{shape}" fill="{doc.linear([(0, "#FF8FB3"), (1, "#FF3B6B")])}" stroke="#ffffff" stroke-width="4"/></g>')
        spots = [(16, 18), (w - 16, 22), (w - 18, h - 28), (18, h - 30)]
        for x, y in spots[:k + 1]:
            doc.add(f'<path d="{sparkle_path(x, y, 8 + k)}" fill="#FFC95C"/>')
        return
    # end: a golden pulse around a full heart
    glow = doc.radial([(0, '#FFE08A'), (0.6, '#FFC95C80'), (1, '#FFC95C00')])
    doc.add(f'<circle cx="{cx}" cy="{cy}" r="{22 + 12 * k}" fill="{glow}"/>')
    scale = (0.90, 1.0, 0.95)[k - 1]
    doc.add(f'<g transform="translate({cx} {cy}) scale({scale}) translate({-cx} {-cy})">'
            f'<path d="{shape}" fill="{doc.linear([(0, "#FF8FB3"), (1, "#FF3B6B")])}" stroke="#FFE08A" stroke-width="5"/></g>')
    doc.text(cx, cy - 4, '♥', 30, 'white', 700)


def spark(doc, pic, ctx):
    w, h = doc.w, doc.h
    k = pic.number
    rise = pic.entry['variant'] == 'rise'
    dy = (-6 * k) if rise else (6 * k)
    stops = [(0, '#FF8FB3'), (1, '#FF3B6B')] if rise else [(0, '#A9B8FF'), (1, '#6C7BEA')]
    doc.add(f'<path d="{heart_path(w / 2, h / 2 + dy / 2, 40, 36)}" fill="{doc.linear(stops)}" stroke="#ffffff" stroke-width="3"/>')
    mark = '+' if rise else '−'
    doc.text(w / 2, h / 2 + dy / 2 - 2, mark, 26, 'white', 900)


# ---- the people's pictures ----------------------------------------------------

def _face_or_mark(doc, person, ctx, x, y, size, mark_size):
    if person.get('id'):
        return bust(person, ctx.heads.svg(person), x, y, size)
    return outsider_mark(doc, x + size / 2, y + size * 0.55, mark_size, person)


def avatar(doc, pic, ctx):
    w = doc.w
    person = ctx.partner(pic)
    light, mid, deep = person['palette']
    ring = pic.entry.get('ring', 3)
    c = w / 2
    doc.add(f'<circle cx="{c}" cy="{c}" r="{c - 0.5}" fill="#ffffff"/>')
    clip = doc.clip(f'<circle cx="{c}" cy="{c}" r="{c - ring}"/>')
    bg = doc.linear([(0, light), (1, mid)], x2=0.4, y2=1)
    face = _face_or_mark(doc, person, ctx, c - w * 0.56, w * 0.04, w * 1.12, w * 0.5)
    doc.add(f'<g clip-path="{clip}"><rect width="{w}" height="{w}" fill="{bg}"/>'
            f'{motif(person["motif"], 0, 0, w, w, "#ffffff", 0.35, seed_of(person, "a"), scale=w / 160, count=5)}'
            f'{face}</g>')


def wallpaper(doc, pic, ctx):
    w, h = doc.w, doc.h
    person = ctx.partner(pic)
    light, mid, deep = person['palette']
    g = doc.linear([(0, mix(deep, '#2E2440', 0.35)), (0.6, mix(mid, deep, 0.55)), (1, mix(mid, deep, 0.25))])
    doc.add(f'<rect width="{w}" height="{h}" fill="{g}"/>')
    doc.add(bokeh(0, 0, w, h, seed_of(person, 'w'), 26, fill=light, opacity=0.16, rmin=20, rmax=90, blur=doc.blur(6)))
    doc.add(motif(person['motif'], 0, 0, w, h, '#ffffff', 0.10, seed_of(person, 'm'), scale=1.6))
    doc.add(f'<path d="{heart_path(w / 2, h * 0.62, w * 0.9, w * 0.82)}" fill="#ffffff" fill-opacity="0.05"/>')
    vignette = doc.linear([(0, '#00000000'), (1, '#00000040')])
    doc.add(f'<rect width="{w}" height="{h}" fill="{vignette}"/>')


def wall(doc, pic, ctx):
    w, h = doc.w, doc.h
    person = ctx.partner(pic)
    light, mid, deep = person['palette']
    clip = doc.clip(rrect(0, 0, w, h, 22))
    g = doc.linear([(0, mix(light, mid, 0.2)), (1, mid)], x2=1, y2=0.6)
    glow = doc.radial([(0, '#ffffffaa'), (1, '#ffffff00')], cx=0.2, cy=0.25, r=0.6)
    parts = (f'<rect width="{w}" height="{h}" fill="{g}"/><rect width="{w}" height="{h}" fill="{glow}"/>'
             + bokeh(0, 0, w, h, seed_of(person, 'b'), 14, opacity=0.35, rmin=8, rmax=40)
             + motif(person['motif'], 0, 0, w, h, '#ffffff', 0.45, seed_of(person, 'v'), scale=1.1)
             + bust(person, ctx.heads.svg(person), w - 300, 6, 330))
    hills = (f'<path d="M0 {h - 40} C{w * 0.25} {h - 90} {w * 0.5} {h - 20} {w} {h - 70} V{h} H0 Z" '
             f'fill="#ffffff" fill-opacity="0.25"/>')
    doc.add(f'<g clip-path="{clip}">{parts}{hills}</g>')


def present(doc, pic, ctx):
    w, h = doc.w, doc.h
    person = ctx.partner(pic)
    light, mid, deep = person['palette']
    sh = doc.shadow(blur=4, dy=3, opacity=0.22)
    doc.add(rrect(8, 6, w - 16, h - 16, 26, f'fill="#ffffff" filter="{sh}"'))
    clip = doc.clip(rrect(12, 10, w - 24, h - 24, 22))
    g = doc.linear([(0, light), (1, mid)])
    face = bust(person, ctx.heads.svg(person), w / 2 - 78, 16, 156)
    doc.add(f'<g clip-path="{clip}"><rect width="{w}" height="{h}" fill="{g}"/>'
            f'{motif(person["motif"], 0, 0, w, h, "#ffffff", 0.5, seed_of(person, "p"), scale=0.8)}{face}'
            f'<path d="M{w - 62} 10 L{w - 12} 60 V82 L{w - 84} 10 Z" fill="#FFC95C"/>'
            f'<path d="M{w - 62} 10 L{w - 12} 60" stroke="#E89A1E" stroke-width="1.5"/></g>')
    doc.add(f'<path d="{heart_path(w - 32, 32, 22, 20)}" fill="#FF5C8A" stroke="#ffffff" stroke-width="2.5"/>')


def mail_header(doc, pic, ctx):
    w, h = doc.w, doc.h
    person = ctx.partner(pic)
    light, mid, deep = person['palette']
    clip = doc.clip(f'<path d="{rrect_path(0, 0, w, h, 28, 28, 0, 0)}"/>')
    g = doc.linear([(0, mid), (0.55, mix(light, mid, 0.3)), (1, light)], x2=1, y2=0)
    face = _face_or_mark(doc, person, ctx, 14, 6, 200, 110)
    ring = f'<circle cx="112" cy="{h / 2 + 6}" r="86" fill="#ffffff" fill-opacity="0.35"/>'
    doc.add(f'<g clip-path="{clip}"><rect width="{w}" height="{h}" fill="{g}"/>'
            f'{motif(person["motif"], 0, 0, w, h, "#ffffff", 0.4, seed_of(person, "h"), scale=0.9)}{ring}{face}</g>')
    doc.add(f'<rect y="{h - 2}" width="{w}" height="2" fill="{deep}" fill-opacity="0.25"/>')
    name = ctx.name(pic)
    doc.add(rrect(236, 44, 92, 30, 15, f'fill="{deep}"'))
    doc.text(282, 59, 'MAIL', 17, 'white', 900, extra='letter-spacing="2"')
    if name:
        doc.text(236, 112, name, 38, deep, 700, anchor='start')
    else:
        doc.add(icon('mail', 240, 88, 44, deep, stroke=2.0))


def portrait(doc, pic, ctx):
    """The large profile picture and the gift picture: the set's showpieces."""
    w, h = doc.w, doc.h
    person = ctx.partner(pic)
    light, mid, deep = person['palette']
    gift = pic.entry['variant'] == 'gift'
    if gift:
        g = doc.linear([(0, mix(deep, '#2E2440', 0.3)), (0.45, mid), (1, mix(mid, light, 0.4))])
    else:
        g = doc.linear([(0, light), (0.55, mix(light, mid, 0.55)), (1, mid)])
    doc.add(f'<rect width="{w}" height="{h}" fill="{g}"/>')
    glow = doc.radial([(0, '#ffffffcc' if not gift else '#FFE9A8cc'), (1, '#ffffff00')], cy=0.36, r=0.55)
    doc.add(f'<rect width="{w}" height="{h}" fill="{glow}"/>')
    doc.add(bokeh(0, 0, w, h, seed_of(person, 'k' + str(gift)), 30, fill='#FFE08A' if gift else '#ffffff',
                  opacity=0.35, rmin=12, rmax=70, blur=doc.blur(5)))
    doc.add(motif(person['motif'], 0, 0, w, h, '#ffffff', 0.30 if not gift else 0.22, seed_of(person, 'q'), scale=1.8))
    # arch window behind the bust
    ax, ay, aw, ah = 104, 300, 560, 980
    arch = f'M{ax} {ay + ah} V{ay + aw / 2} A{aw / 2} {aw / 2} 0 0 1 {ax + aw} {ay + aw / 2} V{ay + ah} Z'
    doc.add(f'<path d="{arch}" fill="#ffffff" fill-opacity="{0.28 if not gift else 0.18}" '
            f'stroke="#ffffff" stroke-opacity="0.7" stroke-width="4"/>')
    if gift:
        doc.add(motif('hearts', 0, 0, w, 1000, '#FF8FB3', 0.75, seed_of(person, 'c'), scale=1.3, count=18))
    lift = doc.shadow(blur=14, dy=8, opacity=0.30, tint=deep)
    doc.add(f'<g filter="{lift}">{bust(person, ctx.heads.svg(person), 14, 300, 740)}</g>')
    if gift:
        # Top right, beside the name: the lower part of the picture lies
        # under the album's story band.
        _gift_box(doc, w - 200, 330, person)
        for x, y, r in ((90, 330, 26), (700, 540, 20), (430, 250, 14), (110, 700, 16), (700, 760, 24), (80, 1000, 18)):
            doc.add(f'<path d="{sparkle_path(x, y, r)}" fill="#FFE08A"/>')
        doc.add(rrect(24, 24, w - 48, h - 48, 36, 'fill="none" stroke="#FFE08A" stroke-opacity="0.8" stroke-width="3"'))
    else:
        doc.add(rrect(24, 24, w - 48, h - 48, 36, 'fill="none" stroke="#ffffff" stroke-opacity="0.8" stroke-width="3"'))
    _signature(doc, pic, ctx, person, gift)


def _gift_box(doc, cx, cy, person):
    light, mid, deep = person['palette']
    sh = doc.shadow(blur=8, dy=6, opacity=0.35, tint='#000000')
    w, h = 230, 190
    x, y = cx - w / 2, cy - h / 2
    doc.add(f'<g filter="{sh}" transform="rotate(-8 {cx} {cy})">'
            f'<rect x="{x}" y="{y + 40}" width="{w}" height="{h - 40}" rx="14" fill="{mix(deep, "#ffffff", 0.1)}"/>'
            f'<rect x="{x - 12}" y="{y}" width="{w + 24}" height="56" rx="12" fill="{mid}"/>'
            f'<rect x="{cx - 18}" y="{y}" width="36" height="{h}" fill="#FFC95C"/>'
            f'<path d="M{cx} {y} C{cx - 80} {y - 90} {cx - 120} {y - 10} {cx} {y} Z" fill="#FFC95C" stroke="#E89A1E" stroke-width="3"/>'
            f'<path d="M{cx} {y} C{cx + 80} {y - 90} {cx + 120} {y - 10} {cx} {y} Z" fill="#FFC95C" stroke="#E89A1E" stroke-width="3"/>'
            f'<circle cx="{cx}" cy="{y}" r="16" fill="#FFB938"/></g>')


def _signature(doc, pic, ctx, person, gift):
    light, mid, deep = person['palette']
    name = ctx.name(pic)
    ink = '#ffffff' if gift else deep
    # The picture is wider than the screens that show it, which keep its
    # middle 640: the signature starts well inside that.
    x = (doc.w - 640) / 2 + 36
    doc.text(x, 120, 'Heartline', 30, ink, 400, anchor='start', extra='letter-spacing="6" font-style="italic"')
    doc.add(f'<rect x="{x}" y="146" width="120" height="3" fill="{colour(ink)[0]}" fill-opacity="0.7"/>')
    if name:
        doc.text(x, 206, name, 58, ink, 700, anchor='start')
    if gift:
        doc.text(x, 264, 'for you ♡', 32, ink, 400, anchor='start', extra='font-style="italic"')


# ---- one-off pictures -------------------------------------------------------

def _brand_background(doc, seed):
    w, h = doc.w, doc.h
    g = doc.linear([(0, '#FFD9E6'), (0.5, '#F3E6FF'), (1, '#DCD6FF')], x2=0.3, y2=1)
    doc.add(f'<rect width="{w}" height="{h}" fill="{g}"/>')
    doc.add(bokeh(0, 0, w, h, seed, 34, opacity=0.45, rmin=14, rmax=80, blur=doc.blur(6)))
    doc.add(motif('hearts', 0, 0, w, h, '#FF8FB3', 0.30, seed + 1, scale=1.6))


def _wordmark(doc, cx, cy, size):
    g = doc.linear(GRADIENT, x2=1, y2=0)
    doc.add(f'<path d="{heart_path(cx, cy - size * 1.15, size * 1.2, size * 1.08)}" fill="{g}"/>')
    doc.add(f'<path d="{sparkle_path(cx + size * 0.42, cy - size * 1.45, size * 0.16)}" fill="#ffffff"/>')
    doc.add(f'<text x="{cx}" y="{cy + size * 0.42}" font-family="Noto Sans CJK SC" font-size="{size}" font-weight="900" '
            f'text-anchor="middle" fill="{g}" letter-spacing="1">Heartline</text>')


def splash(doc, pic, ctx):
    w, h = doc.w, doc.h
    _brand_background(doc, 101)
    _wordmark(doc, w / 2, h / 2 + 20, 86)
    doc.text(w / 2, h / 2 + 110, '心动短信 · 和TA的恋爱物语', 28, 'plumLight', 400)


def backdrop(doc, pic, ctx):
    _brand_background(doc, 202)


def logo(doc, pic, ctx):
    w, h = doc.w, doc.h
    sh = doc.shadow(blur=5, dy=3, opacity=0.18)
    doc.add(rrect(30, 18, w - 60, h - 36, 40, f'fill="#ffffff" filter="{sh}"'))
    _wordmark(doc, w / 2, 104, 60)
    doc.text(w / 2, 154, '心动短信', 20, 'muted', 700, extra='letter-spacing="8"')


def app_banner(doc, pic, ctx):
    w, h = doc.w, doc.h
    e = pic.entry
    clip = doc.clip(rrect(4, 4, w - 8, h - 12, 26))
    g = doc.linear([(0, '#2E2440'), (1, '#5B3F8C')], x2=1, y2=0.4)
    doc.add(f'<g clip-path="{clip}"><rect width="{w}" height="{h}" fill="{g}"/>'
            f'{bokeh(0, 0, w, h, 303, 16, fill="#FFC95C", opacity=0.22, rmin=6, rmax=40)}</g>')
    doc.add(f'<circle cx="82" cy="{(h - 8) / 2}" r="46" fill="{doc.linear([(0, "#FFC95C"), (1, "#FF7EA2")])}"/>')
    doc.add(f'<path d="{star_path(82, (h - 8) / 2, 28)}" fill="#ffffff"/>')
    doc.text(150, 56, e['caption'], 38, 'white', 900, anchor='start', extra='letter-spacing="1"')
    doc.text(150, 100, e['subtitle'], 22, '#E6DCF5', 400, anchor='start')
    doc.add(rrect(w - 150, (h - 8) / 2 - 22, 120, 44, 22, f'fill="{doc.linear(GRADIENT, x2=1, y2=0)}"'))
    doc.text(w - 90, (h - 8) / 2, '打开', 22, 'white', 700)


def share_card(doc, pic, ctx):
    _brand_background(doc, 404)
    _wordmark(doc, doc.w / 2, doc.h / 2 + 60, 64)
    doc.text(doc.w / 2, doc.h / 2 + 120, '和十位TA的心动短信', 26, 'plumLight', 700)


KINDS = {
    'fill': fill, 'hgradient': hgradient, 'header': header, 'footer': footer, 'divider': divider, 'card': card,
    'sheet': sheet, 'dialog': dialog, 'dot': dot, 'button': button, 'pill': pill, 'tag': tag, 'badge': badge,
    'digits': digits, 'icon': icon_kind, 'tab': tab, 'composer': composer, 'choice': choice, 'field': field,
    'gender': gender, 'tool': tool, 'tile': tile, 'settingRow': setting_row, 'toggle': toggle,
    'reviewButton': review_button, 'reviewPanel': review_panel, 'lock': lock, 'bubble': bubble,
    'monologue': monologue, 'offer': offer, 'ending': ending, 'mailNotice': mail_notice, 'heart': heart,
    'spark': spark, 'avatar': avatar, 'wallpaper': wallpaper, 'wall': wall, 'present': present,
    'mailHeader': mail_header, 'portrait': portrait, 'splash': splash, 'backdrop': backdrop, 'logo': logo,
    'appBanner': app_banner, 'shareCard': share_card,
}
