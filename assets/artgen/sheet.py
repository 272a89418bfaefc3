"""The contact sheet: every picture of the set, scaled into a cell over a
checkerboard (so transparency shows), with its path and size below.

    contact_sheet(pictures, artworks_dir, 'contact_sheet.png')
"""
import os

from PIL import Image, ImageDraw, ImageFont

CELL, THUMB, COLUMNS = 200, 168, 10
FONT_FILE = '/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc'


def _checker(size):
    tile = Image.new('RGB', size, (236, 232, 240))
    d = ImageDraw.Draw(tile)
    for y in range(0, size[1], 12):
        for x in range((y // 12) % 2 * 12, size[0], 24):
            d.rectangle([x, y, x + 11, y + 11], fill=(250, 248, 252))
    return tile


def contact_sheet(pictures, artworks_dir, target):
    rows = (len(pictures) + COLUMNS - 1) // COLUMNS
    label_h = 34
    sheet = Image.new('RGB', (COLUMNS * CELL, rows * (CELL + label_h)), (255, 255, 255))
    draw = ImageDraw.Draw(sheet)
    font = ImageFont.truetype(FONT_FILE, 11, index=2)
    for i, pic in enumerate(pictures):
        x, y = (i % COLUMNS) * CELL, (i // COLUMNS) * (CELL + label_h)
        image = Image.open(os.path.join(artworks_dir, pic.path)).convert('RGBA')
        scale = min(THUMB / image.width, THUMB / image.height, 1.0 if max(image.size) > 8 else THUMB / 8)
        thumb = image.resize((max(1, round(image.width * scale)), max(1, round(image.height * scale))), Image.LANCZOS)
        back = _checker(thumb.size)
        back.paste(thumb, mask=thumb.split()[3])
        sheet.paste(back, (x + (CELL - thumb.width) // 2, y + 8 + (THUMB - thumb.height) // 2))
        name = pic.path if len(pic.path) <= 31 else '…' + pic.path[-30:]
        draw.text((x + 6, y + CELL - 18), name, fill=(46, 36, 64), font=font)
        draw.text((x + 6, y + CELL - 3), '%d x %d' % tuple(pic.size), fill=(156, 144, 174), font=font)
    sheet.save(target, 'PNG', optimize=False, compress_level=6)
