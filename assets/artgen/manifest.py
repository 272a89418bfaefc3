"""Reads the picture manifest (JSON with // comments) and expands its
picture families into single pictures.

    m = load("assets/manifest.jsonc")
    for pic in pictures(m): pic.path, pic.size, pic.entry, pic.gender, pic.number, pic.state
"""
import json
import re
from dataclasses import dataclass


def strip_comments(text):
    """Drops // comments outside strings, keeping line numbers for errors."""
    out, in_string, escaped, i = [], False, False, 0
    while i < len(text):
        c = text[i]
        if in_string:
            out.append(c)
            if escaped:
                escaped = False
            elif c == '\\':
                escaped = True
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
            out.append(c)
        elif text.startswith('//', i):
            while i < len(text) and text[i] != '\n':
                i += 1
            continue
        else:
            out.append(c)
        i += 1
    return ''.join(out)


def load(path):
    with open(path, encoding='utf-8') as f:
        return json.loads(strip_comments(f.read()))


@dataclass(frozen=True)
class Picture:
    path: str
    size: tuple
    entry: dict
    gender: str = ''
    number: int = 0
    state: str = ''


NUMBER = re.compile(r'%(02)?d')


def expand(entry):
    """Every picture of one manifest entry, in a fixed order."""
    path = entry['path']
    genders = entry.get('genders', 'MF') if '{g}' in path else ['']
    first, last = entry.get('numbers', [0, 0]) if NUMBER.search(path) else (0, 0)
    states = entry.get('states', ['']) if '%s' in path else ['']
    result = []
    for g in genders:
        for n in range(first, last + 1):
            for s in states:
                p = path.replace('{g}', g)
                p = NUMBER.sub(lambda m: ('%02d' if m.group(1) else '%d') % n, p)
                p = p.replace('%s', s)
                result.append(Picture(p, tuple(entry['size']), entry, g, n, s))
    return result


def pictures(manifest):
    result = [pic for entry in manifest['pictures'] for pic in expand(entry)]
    seen = set()
    for pic in result:
        if pic.path in seen:
            raise ValueError('picture listed twice: ' + pic.path)
        seen.add(pic.path)
    return result
