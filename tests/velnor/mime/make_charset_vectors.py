#!/usr/bin/python3
"""Test vectors for the library's charsets, made by Python's codecs.

Each "text" line: charset name, Python codec, the sample's bytes in the charset (hex), the sample in UTF-8 (hex), where each
character ends in the bytes (comma-separated offsets; "-" for stateful charsets), and a text the charset lacks
(UTF-8 hex; "-" for the Unicode forms). Each "invalid" line: charset name, Python codec, bytes that are no text in
the charset (hex), and Python's reading of them with each invalid byte replaced (UTF-8 hex). Usage: make_charset_vectors.py OUT, or --check FILE to compare.
"""
import sys

SAMPLES = {
    'latin': 'Grüße àéîõü ÆØÅ ñ ¿¡ «»', 'c1': 'a\x80b\x9f', 'ce': 'Zażółć gęślą jaźń ŘŠČŽ ő ű',
    'cyr': 'Съешь же ещё этих мягких булок', 'ukr': 'Ґанок їжак єнот і',
    'greek': 'Ξεσκεπάζω την ψυχοφθόρα βδελυγμία', 'hebrew': 'עברית בדיקה', 'arabic': 'اختبار العربية',
    'turk': 'Pijamalı hasta yağız şoföre', 'baltic': 'Ąžuolas ėglė šūvis ķēniņš', 'viet': 'Đ đ Ơ ơ Ư ư ă â ê ô',
    'thai': 'ภาษาไทย ทดสอบ', 'ja': '日本語のテキスト、カタカナ abc', 'ko': '한국어 텍스트 시험',
    'zhs': '中文简体测试文本', 'zht': '中文繁體測試文本', 'latin3': 'Ĉu ĝi ŝanĝiĝas ħ ż', 'latin4': 'Ķ ļ ņ ŗ ā ē ī ū',
    'latin9': 'Prix 12 € œuvre Šárka Žofie', 'dos': 'Příliš žluťoučký kůň', 'mac': 'Grüße « œ » ƒ ∑ π',
    'uni': 'Grüße 日本 한국 🙂', 'ascii': 'Hello, world ~{}',
}

# A text the charset lacks, to encode which must fail: the first of these its codec refuses, or the one given for
# its name. (The euro sign is no test for the others: GBK and Big5 have it in some makers' tables and not in others.)
LACKS = ['丂', 'ｱ', 'ᚠ']
LACKS_BY_NAME = {'iso-8859-1': '€', 'us-ascii': 'é'}

# Every charset name the library offers: its table's names and the names its decoder maps others to.
ROWS = [
    ('gb2312', 'gb2312', 'zhs'), ('gbk', 'gbk', 'zhs'), ('windows-1252', 'cp1252', 'latin'), ('big5', 'big5', 'zht'),
    ('hz-gb-2312', 'hz', 'zhs'), ('us-ascii', 'ascii', 'ascii'),
    ('windows-1250', 'cp1250', 'ce'), ('windows-1251', 'cp1251', 'cyr'), ('windows-1253', 'cp1253', 'greek'),
    ('windows-1254', 'cp1254', 'turk'), ('windows-1255', 'cp1255', 'hebrew'), ('windows-1256', 'cp1256', 'arabic'),
    ('windows-1257', 'cp1257', 'baltic'), ('windows-1258', 'cp1258', 'viet'), ('utf-8', 'utf-8', 'uni'),
    ('utf-7', 'utf-7', 'uni'), ('windows-874', 'cp874', 'thai'), ('csISO2022JP', 'iso2022_jp', 'ja'),
    ('euc-kr', 'euc_kr', 'ko'), ('ibm852', 'cp852', 'dos'), ('ibm866', 'cp866', 'cyr'),
    ('iso-2022-jp', 'iso2022_jp', 'ja'), ('iso-2022-kr', 'iso2022_kr', 'ko'),
    ('iso-8859-1', 'iso8859_1', 'latin'), ('iso-8859-1', 'iso8859_1', 'c1'), ('iso-8859-2', 'iso8859_2', 'ce'),
    ('iso-8859-3', 'iso8859_3', 'latin3'), ('iso-8859-4', 'iso8859_4', 'latin4'), ('iso-8859-5', 'iso8859_5', 'cyr'),
    ('iso-8859-6', 'iso8859_6', 'arabic'), ('iso-8859-7', 'iso8859_7', 'greek'), ('iso-8859-8', 'iso8859_8', 'hebrew'),
    ('koi8-r', 'koi8_r', 'cyr'), ('ks_c_5601', 'cp949', 'ko'), ('shift-jis', 'shift_jis', 'ja'),
    ('x-euc', 'euc_jp', 'ja'),
    ('iso-8859-9', 'iso8859_9', 'turk'), ('iso-8859-13', 'iso8859_13', 'baltic'), ('iso-8859-15', 'iso8859_15', 'latin9'),
    ('koi8-u', 'koi8_u', 'ukr'), ('shift_jis', 'shift_jis', 'ja'), ('euc-jp', 'euc_jp', 'ja'),
    ('gb18030', 'gb18030', 'zhs'), ('utf8', 'utf-8', 'uni'),
    ('cp949', 'cp949', 'ko'), ('cp850', 'cp850', 'latin'), ('cp1252', 'cp1252', 'latin'),
    ('macintosh', 'mac_roman', 'mac'), ('mac-cyrillic', 'mac_cyrillic', 'cyr'),
]

# Bytes of no character, and characters cut off at the end.
INVALID = [
    ('shift_jis', 'shift_jis', b'\x81\x40\xa0\x81'), ('euc-jp', 'euc_jp', b'a\xa4\xa2\xff\xa4'),
    ('gb2312', 'gb2312', b'\xd6\xd0\x81\x40'), ('euc-kr', 'euc_kr', b'\xb0\xa1\xa1\x41'),
    ('big5', 'big5', b'\xa4\xa4\xff\x41'), ('us-ascii', 'ascii', b'a\x80b'), ('windows-1251', 'cp1251', b'a\x98'),
    ('windows-1252', 'cp1252', b'\x81\x8d'),
    ('iso-2022-jp', 'iso2022_jp', b'\x1b$B$3$s\x1b(B\x80'), ('utf-7', 'utf-7', b'a\x80b'),
]

STATEFUL = {'hz', 'utf-7', 'iso2022_jp', 'iso2022_kr'}


def line(name, codec, key):
    text = SAMPLES[key]
    data = text.encode(codec)
    if codec in STATEFUL:
        ends = '-'
    else:
        offsets, at = [], 0
        for c in text:
            at += len(c.encode(codec))
            offsets.append(str(at))
        ends = ','.join(offsets)
    lacks = '-'
    for lacking in [LACKS_BY_NAME[name]] if name in LACKS_BY_NAME else LACKS:
        try:
            lacking.encode(codec)
        except UnicodeEncodeError:
            lacks = lacking.encode().hex()
            break
    return f"text {name} {codec} {data.hex()} {text.encode().hex()} {ends} {lacks}\n"


def invalid_line(name, codec, data):
    return f"invalid {name} {codec} {data.hex()} {data.decode(codec, 'replace').encode().hex()}\n"


def main():
    text = ''.join(line(*row) for row in ROWS) + ''.join(invalid_line(*row) for row in INVALID)
    if sys.argv[1] == '--check':
        with open(sys.argv[2], encoding='ascii') as f:
            if f.read() != text:
                sys.exit(f"{sys.argv[2]} differs from what {sys.argv[0]} makes")
        return
    with open(sys.argv[1], 'w', encoding='ascii') as f:
        f.write(text)


main()
