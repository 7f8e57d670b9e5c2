#!/usr/bin/env python3
"""Fills catalogue entries from a table: fill-translations.py CATALOGUE.ts TABLE.tsv

TABLE.tsv has one line per text: context<TAB>source<TAB>translation (use \\n for
a line break). Entries that the table names are marked finished; the others
are left as they are, so the translations test lists what is still missing.
"""
import sys
import xml.etree.ElementTree as ET


def main(catalogue, table):
    texts = {}
    with open(table, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if not line or line.startswith('#'):
                continue
            context, source, translation = line.split('\t')
            texts[(context, source.replace('\\n', '\n'))] = translation.replace('\\n', '\n')
    tree = ET.parse(catalogue)
    missing = 0
    for ctx in tree.getroot().iter('context'):
        name = ctx.findtext('name')
        for msg in ctx.iter('message'):
            source = msg.findtext('source')
            tr = msg.find('translation')
            key = (name, source)
            if key in texts:
                tr.text = texts[key]
                tr.attrib.pop('type', None)
            elif tr.get('type') == 'unfinished' or not (tr.text or '').strip():
                missing += 1
    tree.write(catalogue, encoding='utf-8', xml_declaration=True)
    with open(catalogue, 'r+', encoding='utf-8') as f:
        body = f.read().replace("<?xml version='1.0' encoding='utf-8'?>", '<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>', 1)
        f.seek(0)
        f.write(body)
        f.truncate()
    if missing:
        print(f'{catalogue}: {missing} entries still unfinished')


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
