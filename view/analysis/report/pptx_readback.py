#!/usr/bin/env python3
"""Prints what a .pptx holds, one fact a line, read with zipfile and ElementTree alone.

  slides N
  slide I layout NAME
  shape I K KIND [ph=IDX] box=LEFT,TOP,WIDTH,HEIGHT      (points; box=- without its own)
  para I K LEVEL TEXT                                     (LEVEL = a:pPr lvl + 1)
  table I K rows=R cols=C
  cell I K R C LEVEL TEXT
  span I K R C gridSpan=G rowSpan=S hMerge=H vMerge=V
  movie I K TARGET
Usage: pptx_readback.py FILE.pptx
"""
import posixpath
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = {
    'a': 'http://schemas.openxmlformats.org/drawingml/2006/main',
    'p': 'http://schemas.openxmlformats.org/presentationml/2006/main',
    'r': 'http://schemas.openxmlformats.org/officeDocument/2006/relationships',
    'rel': 'http://schemas.openxmlformats.org/package/2006/relationships',
}
EMU = 12700.0


def rels(z, part):
    d, f = posixpath.split(part)
    name = posixpath.join(d, '_rels', f + '.rels')
    if name not in z.namelist():
        return {}
    root = ET.fromstring(z.read(name))
    return {r.get('Id'): posixpath.normpath(posixpath.join(d, r.get('Target')))
            for r in root.findall('rel:Relationship', NS)}


def pt(v):
    return '%g' % (int(v) / EMU)


def box(node):
    x = node.find('.//a:xfrm', NS)
    if x is None:
        x = node.find('p:xfrm', NS)
    if x is None:
        return '-'
    off, ext = x.find('a:off', NS), x.find('a:ext', NS)
    return ','.join(pt(v) for v in (off.get('x'), off.get('y'), ext.get('cx'), ext.get('cy')))


def paras(body):
    for p in body.findall('a:p', NS):
        ppr = p.find('a:pPr', NS)
        lvl = int(ppr.get('lvl', '0')) + 1 if ppr is not None else 1
        text = ''.join(t.text or '' for t in p.iter('{%s}t' % NS['a']))
        yield lvl, text


def main(path):
    z = zipfile.ZipFile(path)
    pres = 'ppt/presentation.xml'
    prel = rels(z, pres)
    root = ET.fromstring(z.read(pres))
    ids = root.findall('p:sldIdLst/p:sldId', NS)
    print('slides %d' % len(ids))
    for i, sid in enumerate(ids, 1):
        part = prel[sid.get('{%s}id' % NS['r'])]
        srel = rels(z, part)
        layout = [t for t in srel.values() if 'slideLayout' in t]
        print('slide %d layout %s' % (i, posixpath.basename(layout[0]) if layout else '-'))
        tree = ET.fromstring(z.read(part)).find('p:cSld/p:spTree', NS)
        k = 0
        for shape in tree:
            kind = shape.tag.split('}')[1]
            if kind not in ('sp', 'pic', 'graphicFrame'):
                continue
            k += 1
            ph = shape.find('.//p:nvPr/p:ph', NS)
            phs = ' ph=%s' % ph.get('idx', '0') if ph is not None else ''
            print('shape %d %d %s%s box=%s' % (i, k, kind, phs, box(shape)))
            body = shape.find('p:txBody', NS)
            if body is not None:
                for lvl, text in paras(body):
                    print('para %d %d %d %s' % (i, k, lvl, text))
            video = shape.find('.//a:videoFile', NS)
            if video is not None:
                print('movie %d %d %s' % (i, k, srel.get(video.get('{%s}link' % NS['r']), '?')))
            tbl = shape.find('.//a:tbl', NS)
            if tbl is not None:
                rows = tbl.findall('a:tr', NS)
                cols = tbl.findall('a:tblGrid/a:gridCol', NS)
                print('table %d %d rows=%d cols=%d' % (i, k, len(rows), len(cols)))
                for r, tr in enumerate(rows, 1):
                    for c, tc in enumerate(tr.findall('a:tc', NS), 1):
                        for lvl, text in paras(tc.find('a:txBody', NS)):
                            if text:
                                print('cell %d %d %d %d %d %s' % (i, k, r, c, lvl, text))
                        if any(tc.get(a) for a in ('gridSpan', 'rowSpan', 'hMerge', 'vMerge')):
                            print('span %d %d %d %d gridSpan=%s rowSpan=%s hMerge=%s vMerge=%s' % (
                                i, k, r, c, tc.get('gridSpan', '1'), tc.get('rowSpan', '1'),
                                tc.get('hMerge', '0'), tc.get('vMerge', '0')))


if __name__ == '__main__':
    main(sys.argv[1])
