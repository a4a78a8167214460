#!/usr/bin/env python3
"""Writes TarnovalisTemplate.potx, the slide template the post-processor's reports start from.

A 4:3 slide (720 x 540 points) with one master, its theme and four custom layouts, in the
order the report code picks them:

  layout 1 "Title Slide"        shape 1 title, shape 2 sub title           (+ date, footer, number)
  layout 2 "Title and Content"  shape 1 title, shape 2 content (idx 1)     (+ date, footer, number)
  layout 3 "Two Content"        shape 1 title, shape 2 left (idx 1), shape 3 right (idx 2)
                                (+ date, footer, number: six shapes)
  layout 4 "Comparison"         the same three placeholders, used when layout 3 has fewer
                                than six shapes

Usage: make_slide_template.py OUT.potx [--slides N] [--short-layout3]
  --slides N        N slides (0..3) on layouts 1, 2, 3 (test variants; default none)
  --short-layout3   layout 3 without its slide number (five shapes), for tests of the fallback
The archive is written to a temporary name in the same folder and renamed over OUT.
"""
import argparse
import os
import tempfile
import zipfile

NS = ('xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
      'xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main"')
DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
REL_NS = 'http://schemas.openxmlformats.org/package/2006/relationships'
R_OFFDOC = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
CT_PML = 'application/vnd.openxmlformats-officedocument.presentationml.'
EMU = 12700  # per point


def emu(pt):
    return int(round(pt * EMU))


def rels(items):
    body = ''.join(f'<Relationship Id="{i}" Type="{R_OFFDOC}{t}" Target="{tg}"/>'
                   for i, t, tg in items)
    return f'{DECL}<Relationships xmlns="{REL_NS}">{body}</Relationships>'


def xfrm(box):
    x, y, w, h = box
    return (f'<a:xfrm><a:off x="{emu(x)}" y="{emu(y)}"/>'
            f'<a:ext cx="{emu(w)}" cy="{emu(h)}"/></a:xfrm>')


def placeholder(sid, name, ph, box=None, text=None):
    geom = xfrm(box) if box else ''
    para = f'<a:p><a:r><a:rPr lang="en-US"/><a:t>{text}</a:t></a:r></a:p>' if text else '<a:p/>'
    return (f'<p:sp><p:nvSpPr><p:cNvPr id="{sid}" name="{name}"/>'
            f'<p:cNvSpPr><a:spLocks noGrp="1"/></p:cNvSpPr><p:nvPr>{ph}</p:nvPr></p:nvSpPr>'
            f'<p:spPr>{geom}</p:spPr><p:txBody><a:bodyPr/><a:lstStyle/>{para}</p:txBody></p:sp>')


def sptree(shapes):
    return ('<p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/>'
            '</p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="0" cy="0"/>'
            '<a:chOff x="0" y="0"/><a:chExt cx="0" cy="0"/></a:xfrm></p:grpSpPr>'
            + ''.join(shapes) + '</p:spTree></p:cSld>')


FOOTERS = [
    ('<p:ph type="dt" sz="half" idx="10"/>', 'Date Placeholder', (36, 500, 168, 29)),
    ('<p:ph type="ftr" sz="quarter" idx="11"/>', 'Footer Placeholder', (246, 500, 228, 29)),
    ('<p:ph type="sldNum" sz="quarter" idx="12"/>', 'Slide Number Placeholder', (516, 500, 168, 29)),
]


def theme():
    colours = [('dk1', '<a:sysClr val="windowText" lastClr="000000"/>'),
               ('lt1', '<a:sysClr val="window" lastClr="FFFFFF"/>'),
               ('dk2', '<a:srgbClr val="1F3A5F"/>'), ('lt2', '<a:srgbClr val="E8ECF2"/>'),
               ('accent1', '<a:srgbClr val="2F6EBA"/>'), ('accent2', '<a:srgbClr val="D9642B"/>'),
               ('accent3', '<a:srgbClr val="6F9E3A"/>'), ('accent4', '<a:srgbClr val="7A4F9E"/>'),
               ('accent5', '<a:srgbClr val="2A9DA8"/>'), ('accent6', '<a:srgbClr val="C4A02A"/>'),
               ('hlink', '<a:srgbClr val="0563C1"/>'), ('folHlink', '<a:srgbClr val="954F72"/>')]
    clr = ''.join(f'<a:{n}>{v}</a:{n}>' for n, v in colours)
    font = '<a:latin typeface="DejaVu Sans"/><a:ea typeface=""/><a:cs typeface=""/>'
    solid = '<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>'
    lines = ''.join(f'<a:ln w="{w}"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln>'
                    for w in (9525, 25400, 38100))
    return (f'{DECL}<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
            f'name="Tarnovalis"><a:themeElements><a:clrScheme name="Tarnovalis">{clr}</a:clrScheme>'
            f'<a:fontScheme name="Tarnovalis"><a:majorFont>{font}</a:majorFont>'
            f'<a:minorFont>{font}</a:minorFont></a:fontScheme>'
            f'<a:fmtScheme name="Tarnovalis"><a:fillStyleLst>{solid * 3}</a:fillStyleLst>'
            f'<a:lnStyleLst>{lines}</a:lnStyleLst>'
            f'<a:effectStyleLst>{"<a:effectStyle><a:effectLst/></a:effectStyle>" * 3}'
            f'</a:effectStyleLst><a:bgFillStyleLst>{solid * 3}</a:bgFillStyleLst>'
            f'</a:fmtScheme></a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>')


def level_style(lvl, size, indent, bullet):
    marl = indent * (lvl - 1) + (indent if bullet else 0)
    bu = (f'<a:buFont typeface="Arial"/><a:buChar char="{bullet}"/>' if bullet else '<a:buNone/>')
    return (f'<a:lvl{lvl}pPr marL="{emu(marl)}" indent="{-emu(indent) if bullet else 0}" '
            f'algn="l">{bu}<a:defRPr sz="{size * 100}"><a:solidFill><a:schemeClr val="tx1"/>'
            f'</a:solidFill><a:latin typeface="+mn-lt"/></a:defRPr></a:lvl{lvl}pPr>')


def master(layout_count):
    shapes = [placeholder(2, 'Title Placeholder', '<p:ph type="title"/>', (36, 22, 648, 90)),
              placeholder(3, 'Text Placeholder', '<p:ph type="body" idx="1"/>', (36, 126, 648, 356))]
    shapes += [placeholder(4 + i, n, ph, b) for i, (ph, n, b) in enumerate(FOOTERS)]
    ids = ''.join(f'<p:sldLayoutId id="{2147483649 + i}" r:id="rId{i + 1}"/>'
                  for i in range(layout_count))
    body = ''.join(level_style(l, s, 27, c) for l, s, c in
                   ((1, 28, '\u2022'), (2, 24, '\u2013'), (3, 20, '\u2022'),
                    (4, 18, '\u2013'), (5, 18, '\u00bb')))
    title = ('<a:lvl1pPr algn="l"><a:defRPr sz="3600" b="1"><a:solidFill><a:schemeClr val="tx2"/>'
             '</a:solidFill><a:latin typeface="+mj-lt"/></a:defRPr></a:lvl1pPr>')
    other = '<a:lvl1pPr><a:defRPr sz="1800"><a:latin typeface="+mn-lt"/></a:defRPr></a:lvl1pPr>'
    return (f'{DECL}<p:sldMaster {NS}>'
            + sptree(shapes).replace('<p:cSld>', '<p:cSld><p:bg><p:bgRef idx="1001">'
                                     '<a:schemeClr val="bg1"/></p:bgRef></p:bg>')
            + '<p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" '
              'accent2="accent2" accent3="accent3" accent4="accent4" accent5="accent5" '
              'accent6="accent6" hlink="hlink" folHlink="folHlink"/>'
            f'<p:sldLayoutIdLst>{ids}</p:sldLayoutIdLst>'
            f'<p:txStyles><p:titleStyle>{title}</p:titleStyle><p:bodyStyle>{body}</p:bodyStyle>'
            f'<p:otherStyle>{other}</p:otherStyle></p:txStyles></p:sldMaster>')


def layout(name, kind, shapes):
    return (f'{DECL}<p:sldLayout {NS} type="{kind}" preserve="1"><p:cSld name="{name}">'
            + sptree(shapes)[len('<p:cSld>'):]
            + '<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>')


def layouts(short_layout3):
    footers = [placeholder(10 + i, n, ph) for i, (ph, n, _) in enumerate(FOOTERS)]
    two = [placeholder(2, 'Title 1', '<p:ph type="title"/>'),
           placeholder(3, 'Content Placeholder 2', '<p:ph sz="half" idx="1"/>', (36, 126, 318, 356)),
           placeholder(4, 'Content Placeholder 3', '<p:ph sz="half" idx="2"/>', (366, 126, 318, 356))]
    return [
        layout('Title Slide', 'title', [
            placeholder(2, 'Title 1', '<p:ph type="ctrTitle"/>', (54, 168, 612, 116)),
            placeholder(3, 'Subtitle 2', '<p:ph type="subTitle" idx="1"/>', (108, 306, 504, 138))]
            + footers),
        layout('Title and Content', 'obj', [
            placeholder(2, 'Title 1', '<p:ph type="title"/>'),
            placeholder(3, 'Content Placeholder 2', '<p:ph idx="1"/>')] + footers),
        layout('Two Content', 'twoObj', two + (footers[:2] if short_layout3 else footers)),
        layout('Comparison', 'twoObj', two + footers),
    ]


SLIDE_TEXT = [('Tarnovalis', 'Casting simulation report'),
              ('Results', 'Filling and solidification'),
              ('Comparison', None)]


def slide(i):
    title, body = SLIDE_TEXT[i]
    shapes = [placeholder(2, 'Title 1', '<p:ph type="ctrTitle"/>' if i == 0 else '<p:ph type="title"/>',
                          text=title)]
    if body:
        ph = '<p:ph type="subTitle" idx="1"/>' if i == 0 else '<p:ph idx="1"/>'
        shapes.append(placeholder(3, 'Text 2', ph, text=body))
    else:
        shapes.append(placeholder(3, 'Content 2', '<p:ph sz="half" idx="1"/>'))
        shapes.append(placeholder(4, 'Content 3', '<p:ph sz="half" idx="2"/>'))
    return (f'{DECL}<p:sld {NS}>' + sptree(shapes)
            + '<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>')


def build(out, slides, short_layout3):
    lay = layouts(short_layout3)
    parts = {}
    over = [('/ppt/presentation.xml', CT_PML + 'template.main+xml'),
            ('/ppt/slideMasters/slideMaster1.xml', CT_PML + 'slideMaster+xml'),
            ('/ppt/theme/theme1.xml', 'application/vnd.openxmlformats-officedocument.theme+xml'),
            ('/ppt/presProps.xml', CT_PML + 'presProps+xml'),
            ('/ppt/viewProps.xml', CT_PML + 'viewProps+xml'),
            ('/ppt/tableStyles.xml', CT_PML + 'tableStyles+xml'),
            ('/docProps/core.xml', 'application/vnd.openxmlformats-package.core-properties+xml'),
            ('/docProps/app.xml', 'application/vnd.openxmlformats-officedocument.extended-properties+xml')]
    over += [(f'/ppt/slideLayouts/slideLayout{i + 1}.xml', CT_PML + 'slideLayout+xml')
             for i in range(len(lay))]
    over += [(f'/ppt/slides/slide{i + 1}.xml', CT_PML + 'slide+xml') for i in range(slides)]
    ct = ''.join(f'<Override PartName="{p}" ContentType="{t}"/>' for p, t in over)
    parts['[Content_Types].xml'] = (
        f'{DECL}<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Default Extension="jpeg" ContentType="image/jpeg"/>'
        '<Default Extension="png" ContentType="image/png"/>' + ct + '</Types>')
    parts['_rels/.rels'] = (
        f'{DECL}<Relationships xmlns="{REL_NS}">'
        f'<Relationship Id="rId1" Type="{R_OFFDOC}officeDocument" Target="ppt/presentation.xml"/>'
        '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/'
        'metadata/core-properties" Target="docProps/core.xml"/>'
        f'<Relationship Id="rId3" Type="{R_OFFDOC}extended-properties" Target="docProps/app.xml"/>'
        '</Relationships>')
    parts['docProps/core.xml'] = (
        f'{DECL}<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/'
        'metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/">'
        '<dc:title>Tarnovalis report</dc:title><dc:creator>Tarnovalis</dc:creator>'
        '</cp:coreProperties>')
    parts['docProps/app.xml'] = (
        f'{DECL}<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/'
        f'extended-properties"><Application>Tarnovalis</Application><Slides>{slides}</Slides>'
        '</Properties>')
    pres_rels = [('rId1', 'slideMaster', 'slideMasters/slideMaster1.xml'),
                 ('rId2', 'theme', 'theme/theme1.xml'),
                 ('rId3', 'presProps', 'presProps.xml'),
                 ('rId4', 'viewProps', 'viewProps.xml'),
                 ('rId5', 'tableStyles', 'tableStyles.xml')]
    pres_rels += [(f'rId{6 + i}', 'slide', f'slides/slide{i + 1}.xml') for i in range(slides)]
    parts['ppt/_rels/presentation.xml.rels'] = rels(pres_rels)
    sld_ids = ''.join(f'<p:sldId id="{256 + i}" r:id="rId{6 + i}"/>' for i in range(slides))
    parts['ppt/presentation.xml'] = (
        f'{DECL}<p:presentation {NS} saveSubsetFonts="1">'
        '<p:sldMasterIdLst><p:sldMasterId id="2147483648" r:id="rId1"/></p:sldMasterIdLst>'
        + (f'<p:sldIdLst>{sld_ids}</p:sldIdLst>' if slides else '')
        + f'<p:sldSz cx="{emu(720)}" cy="{emu(540)}" type="screen4x3"/>'
        f'<p:notesSz cx="{emu(540)}" cy="{emu(720)}"/></p:presentation>')
    parts['ppt/presProps.xml'] = f'{DECL}<p:presentationPr {NS}/>'
    parts['ppt/viewProps.xml'] = f'{DECL}<p:viewPr {NS}/>'
    parts['ppt/tableStyles.xml'] = (
        f'{DECL}<a:tblStyleLst xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
        'def="{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}"/>')
    parts['ppt/theme/theme1.xml'] = theme()
    parts['ppt/slideMasters/slideMaster1.xml'] = master(len(lay))
    parts['ppt/slideMasters/_rels/slideMaster1.xml.rels'] = rels(
        [(f'rId{i + 1}', 'slideLayout', f'../slideLayouts/slideLayout{i + 1}.xml')
         for i in range(len(lay))] + [(f'rId{len(lay) + 1}', 'theme', '../theme/theme1.xml')])
    for i, text in enumerate(lay):
        parts[f'ppt/slideLayouts/slideLayout{i + 1}.xml'] = text
        parts[f'ppt/slideLayouts/_rels/slideLayout{i + 1}.xml.rels'] = rels(
            [('rId1', 'slideMaster', '../slideMasters/slideMaster1.xml')])
    for i in range(slides):
        parts[f'ppt/slides/slide{i + 1}.xml'] = slide(i)
        parts[f'ppt/slides/_rels/slide{i + 1}.xml.rels'] = rels(
            [('rId1', 'slideLayout', f'../slideLayouts/slideLayout{i + 1}.xml')])

    folder = os.path.dirname(os.path.abspath(out))
    fd, tmp = tempfile.mkstemp(prefix='.potx', dir=folder)
    os.close(fd)
    try:
        os.chmod(tmp, 0o644)
        with zipfile.ZipFile(tmp, 'w', zipfile.ZIP_DEFLATED) as z:
            # The content-type part first, as Office writes it.
            for name in ['[Content_Types].xml'] + sorted(n for n in parts if n != '[Content_Types].xml'):
                info = zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0))
                info.compress_type = zipfile.ZIP_DEFLATED
                z.writestr(info, parts[name].encode('utf-8'))
        os.replace(tmp, out)
    except BaseException:
        os.unlink(tmp)
        raise


def main():
    ap = argparse.ArgumentParser(description='Writes the slide template of the reports.')
    ap.add_argument('out')
    ap.add_argument('--slides', type=int, default=0, choices=range(0, 4))
    ap.add_argument('--short-layout3', action='store_true')
    a = ap.parse_args()
    build(a.out, a.slides, a.short_layout3)


if __name__ == '__main__':
    main()
