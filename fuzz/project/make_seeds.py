#!/usr/bin/env python3
"""Writes small project data files into the folder given (the fuzzer's starting corpus)."""
import base64
import os
import struct
import sys


def chunk(tag, data, key=0, strip=0, pos=0, size=None):
    h = bytearray(36)
    h[0:4] = tag.encode()[::-1]
    struct.pack_into('<Q', h, 6, key)
    struct.pack_into('<I', h, 14, strip)
    struct.pack_into('<i', h, 18, pos)
    struct.pack_into('<q', h, 28, len(data) if size is None else size)
    return bytes(h) + data


def envi(obj, name, ref):
    d = bytearray(b'e' * 158) + struct.pack('<H', len(name)) + name
    if len(name) % 2:
        d += b'\0'
    d += struct.pack('<H', ref)
    d += b'\0' * max(0, 163 - len(d))
    return chunk('Envi', bytes(d), key=obj << 32)


def auco(strip, name, kind, flags):
    d = bytearray(120)
    d[4] = kind
    d[60] = 0x20
    d[61:61 + len(name)] = name
    d[81] = flags
    return chunk('AuCO', bytes(d), strip=strip)


def aucu(strip, short, tail):
    d = bytearray(145)
    d[10:30] = b'\0Strings Ens.patch\0\0'
    d[120:120 + len(short)] = short
    struct.pack_into('<III', d, 132, 0x566c6d72, 0x61756D75, 0x4b6e7433)
    return chunk('AuCU', bytes(d) + tail, strip=strip)


def trak(pos, obj, level=0):
    d = bytearray(58)
    struct.pack_into('<I', d, 8, obj)
    d[14] = level
    return chunk('Trak', bytes(d), pos=pos)


def region(obj):
    r = bytearray(24)
    r[0] = 0x20
    struct.pack_into('<I', r, 16, obj)
    r[23] = 0x89
    return bytes(r)


def projet(chunks):
    song = bytearray(chunk('Song', b'\x11' * 32))
    song[0:4] = b'gnoS'
    f = bytearray(24) + song + b''.join(chunks)
    struct.pack_into('<q', f, 16, len(f) - 24)
    return bytes(f)


juce = (b'<?xml version="1.0"?><plist version="1.0"><dict><key>jucePluginState</key><data>' +
        base64.b64encode(b'<META id="1" name="Grand Piano" />') + b'</data></dict></plist>')
kontakt = b'<key>vstdata</key><data>' + base64.b64encode(b'hsin' + b'k' * 70 + b'\xa5' * 40) + b'</data>'

seeds = {
    'three-tracks': projet([
        auco(3, b'Inst 1', 0x43, 2), auco(4, b'Audio 1', 0x40, 0),
        aucu(3, b'Sine', juce), aucu(4, b'Kontakt 7', kontakt),
        envi(100, b'Piano', 4), envi(200, b'Cordes', 5), envi(300, b'Cors', 0),
        chunk('MSeq', b'\x2e\x03Arrangement' + b'\0' * 30, key=7),
        trak(2, 100, 1), trak(0, 200), trak(1, 300),
        chunk('EvSq', region(100) + b'\0' * 8 + region(200), key=7),
    ]),
    'automation': projet([
        chunk('MSeq', b'\x01Automation' + b'\0' * 30, key=1), trak(0, 1),
        chunk('MSeq', b'\x01Tracks' + b'\0' * 30, key=2), trak(0, 2),
    ]),
    'cache': b'[{"chemin":"V\\/A.patch","date":1712345678.25,"sig":[9007199254740993,18446744073709551615]}]',
}

os.makedirs(sys.argv[1], exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(sys.argv[1], name), 'wb') as f:
        f.write(data)
