#!/usr/bin/env python3
"""Writes phonetic.xlsx, a workbook whose texts carry phonetic readings (as
Japanese spreadsheets keep them), in inline strings and in shared strings,
and phonetic.xlsx.csv, the values a spreadsheet shows for its one sheet."""
import csv
import zipfile

NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"

# (shown text, cell XML)
INLINE = [
    ("hello", '<is><r><t>hello</t></r><rPh sb="0" eb="5"><t>PHON</t></rPh></is>'),
    ("日本語", '<is><t>日本語</t><rPh sb="0" eb="3"><t>ニホンゴ</t></rPh><phoneticPr fontId="0"/></is>'),
    ("東京 駅", '<is><r><t xml:space="preserve">東京 </t></r><rPh sb="0" eb="2"><t>トウキョウ</t></rPh>'
               '<r><t>駅</t></r><rPh sb="3" eb="4"><t>エキ</t></rPh></is>'),
]
SHARED = [
    ("Name", "<t>Name</t>"),
    ("Reading", "<t>Reading</t>"),
    ("大阪", "<t>大阪</t><rPh sb=\"0\" eb=\"2\"><t>オオサカ</t></rPh>"),
    ("京都 & Co", "<r><t>京都</t></r><rPh sb=\"0\" eb=\"2\"><t>キョウト</t></rPh><r><t xml:space=\"preserve\"> &amp; Co</t></r>"),
]


def cell(ref, kind, body):
    if kind == "inline":
        return f'<c r="{ref}" t="inlineStr">{body}</c>'
    return f'<c r="{ref}" t="s"><v>{body}</v></c>'


rows = [[cell("A1", "s", 0), cell("B1", "s", 1)]]
shown = [["Name", "Reading"]]
for i, (text, xml) in enumerate(INLINE):
    r = i + 2
    rows.append([cell(f"A{r}", "inline", xml), cell(f"B{r}", "s", 2 + i % 2)])
    shown.append([text, SHARED[2 + i % 2][0]])

sheet = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<worksheet xmlns="{NS}"><sheetData>'
         + "".join(f'<row r="{n + 1}">{"".join(cs)}</row>' for n, cs in enumerate(rows))
         + "</sheetData></worksheet>")
sst = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<sst xmlns="{NS}" count="{len(SHARED)}" '
       f'uniqueCount="{len(SHARED)}">' + "".join(f"<si>{x}</si>" for _, x in SHARED) + "</sst>")
book = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<workbook xmlns="{NS}" xmlns:r="{REL}">'
        '<sheets><sheet name="Readings" sheetId="1" r:id="rId1"/></sheets></workbook>')
rels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        f'<Relationship Id="rId1" Type="{REL}/worksheet" Target="worksheets/sheet1.xml"/>'
        f'<Relationship Id="rId2" Type="{REL}/sharedStrings" Target="sharedStrings.xml"/></Relationships>')
types = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
         '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
         '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
         '<Default Extension="xml" ContentType="application/xml"/>'
         '<Override PartName="/xl/workbook.xml" '
         'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
         '<Override PartName="/xl/worksheets/sheet1.xml" '
         'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
         '<Override PartName="/xl/sharedStrings.xml" '
         'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>')
root_rels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
             '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
             f'<Relationship Id="rId1" Type="{REL}/officeDocument" Target="xl/workbook.xml"/></Relationships>')

with zipfile.ZipFile("phonetic.xlsx", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("[Content_Types].xml", types)
    z.writestr("_rels/.rels", root_rels)
    z.writestr("xl/workbook.xml", book)
    z.writestr("xl/_rels/workbook.xml.rels", rels)
    z.writestr("xl/worksheets/sheet1.xml", sheet)
    z.writestr("xl/sharedStrings.xml", sst)

with open("phonetic.xlsx.csv", "w", newline="", encoding="utf-8") as f:
    csv.writer(f, lineterminator="\n").writerows(shown)
