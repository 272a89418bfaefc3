#!/usr/bin/python3
"""Draws every picture of assets/manifest.jsonc into an artworks folder, and
a contact sheet of them all. Deterministic: the same inputs give the same
bytes. Run by the CMake target `artworks`; by hand:

    /usr/bin/python3 assets/generate.py --out build/artworks [--only REGEX]

Needs Debian's python3-pil, rsvg-convert (librsvg2-bin), node with
assets/node_modules (npm ci) and the Noto Sans CJK fonts.
"""
import argparse
import concurrent.futures
import io
import json
import os
import re
import shutil
import subprocess
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from artgen import manifest as manifest_mod  # noqa: E402
from artgen import kinds, png_file, sheet, svg  # noqa: E402
from artgen.people import Heads  # noqa: E402

# routes/: the route maps, drawn beside the contact sheet by the tools' build step.
KEEP = {'fonts', 'contact_sheet.png', 'routes'}


def partner_names(content_dir):
    """fullName per (picture letter, number): list M holds the "F" pictures."""
    names = {}
    for content_list, letter in (('M', 'F'), ('F', 'M')):
        path = os.path.join(content_dir, content_list, 'characters.json')
        try:
            with open(path, encoding='utf-8') as f:
                for c in json.load(f)['characters']:
                    names[(letter, int(c['index']) + 1)] = str(c['fullName'])
        except (OSError, ValueError, KeyError, TypeError):
            continue   # not written yet, or broken: the pictures go without names
    return names


def rasterise(pic, svg_text, out_dir, work_dir):
    svg_path = os.path.join(work_dir, 'svg', pic.path + '.svg')
    os.makedirs(os.path.dirname(svg_path), exist_ok=True)
    with open(svg_path, 'w', encoding='utf-8') as f:
        f.write(svg_text)
    png = subprocess.run(['rsvg-convert', '--format=png', svg_path], check=True, capture_output=True).stdout
    target = os.path.join(out_dir, pic.path)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    image = Image.open(io.BytesIO(png))
    image.load()
    if image.size != tuple(pic.size):
        raise SystemExit(f'{pic.path}: drawn {image.size}, manifest says {pic.size}')
    if pic.path.endswith('.jpg'):
        flat = Image.new('RGB', image.size, (255, 255, 255))
        flat.paste(image, mask=image.convert('RGBA').split()[3])
        flat.save(target, 'JPEG', quality=93, subsampling=0)
    else:
        png_file.save_rgba(image, target)
    return pic.path


def remove_stale(out_dir, wanted):
    for root, dirs, files in os.walk(out_dir):
        rel_root = os.path.relpath(root, out_dir)
        if rel_root == '.':
            dirs[:] = [d for d in dirs if d not in KEEP]
        for name in files:
            rel = os.path.normpath(os.path.join(rel_root, name))
            if rel not in wanted and rel not in KEEP:
                os.remove(os.path.join(root, name))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--manifest', default=os.path.join(HERE, 'manifest.jsonc'))
    ap.add_argument('--out', required=True, help='the artworks folder to fill')
    ap.add_argument('--work', help='folder for the SVG sources and heads (default: OUT/../artworks-src)')
    ap.add_argument('--content', default=os.path.join(HERE, '..', 'content'))
    ap.add_argument('--only', help='draw only the pictures whose path matches this regular expression')
    ap.add_argument('--no-sheet', action='store_true', help='skip the contact sheet')
    args = ap.parse_args()

    out_dir = os.path.abspath(args.out)
    work_dir = os.path.abspath(args.work or os.path.join(out_dir, '..', 'artworks-src'))
    m = manifest_mod.load(args.manifest)
    svg.PALETTE.update(m['palette'])
    svg.FONT = m['fonts']['family']
    all_pics = manifest_mod.pictures(m)
    pics = [p for p in all_pics if not args.only or re.search(args.only, p.path)]

    ctx = kinds.Context(Heads(m['people'], work_dir, HERE), partner_names(args.content))
    os.makedirs(out_dir, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        jobs = [pool.submit(rasterise, p, kinds.draw(p, ctx), out_dir, work_dir) for p in pics]
        for job in jobs:
            job.result()
    if not args.only:
        remove_stale(out_dir, {os.path.normpath(p.path) for p in all_pics})
    if not args.no_sheet and not args.only:
        sheet.contact_sheet(all_pics, out_dir, os.path.join(out_dir, 'contact_sheet.png'))
    print(f'artworks: {len(pics)} pictures in {out_dir}')


if __name__ == '__main__':
    main()
