#!/usr/bin/env python3
"""Writes the seed scripts of fuzz_connection into fuzz/corpus/connection/.

Each seed is a short script in the operation language of fuzz_connection.cpp
(keep the codes below in step with its enum Op): a login, ordered and
duplicated reliable packets, clusters, chunks, streams, sends of every size
route, a server disconnect with its reconnect, silence in the arena, nesting
and an oversized stream. Run it again after changing the language.
"""
import os
import struct

INJECT, INJECT_RELIABLE, TICK, JUMP, SET_CLOCK, CONNECT, DISCONNECT, SEND_RELIABLE, \
    SEND_PACKET, KEY_RESPONSE, SWITCH, POSITION_VALUE, POLL_NOTHING, FAIL_OPEN = range(14)
POSITION_JOB, SYNC_JOB, RESEND_JOB, RECONNECT_JOB, STATS_JOB, STREAM_JOB = range(6)


def inject(data, encrypted=True):
    return bytes([INJECT, 1 if encrypted else 0]) + struct.pack('<H', len(data)) + bytes(data)


def reliable(delta, payload):
    """A reliable packet whose id is the expected id plus delta (-8..247)."""
    assert len(payload) < 256
    return bytes([INJECT_RELIABLE, delta + 8, len(payload)]) + bytes(payload)


def ticks(n):
    out = b''
    while n > 0:
        step = min(n, 1 + 8 * 255)
        k = max(0, (step - 1 + 7) // 8)
        out += bytes([TICK, k])
        n -= 1 + 8 * k
    return out


def login(key=0x12345678):
    return bytes([CONNECT, KEY_RESPONSE]) + struct.pack('<I', key)


def switch(job, on, toggle_arena=False):
    return bytes([SWITCH, job | (8 if on else 0) | (16 if toggle_arena else 0)])


def send(reliably, type_, size):
    return bytes([SEND_RELIABLE if reliably else SEND_PACKET, type_]) + struct.pack('<H', size)


def core(subtype, body=b''):
    return bytes([0x00, subtype]) + bytes(body)


def cluster(*items):
    out = core(0x0E)
    for item in items:
        out += bytes([len(item)]) + bytes(item)
    return out


def stream_piece(total, body):
    return core(0x0A, struct.pack('<I', total) + bytes(body))


def seeds():
    chat = bytes([0x07, 0x02, 0x00, 0x05, 0x00]) + b'hello\0'
    yield 'login_and_chat', login() + reliable(0, chat) + ticks(101)
    yield 'reliable_order', login() + reliable(0, chat) + reliable(1, b'\x07\x00c') + reliable(0, b'\x07\x00b') \
        + reliable(-1, b'\x07\x00b') + reliable(-3, chat) + reliable(200, chat)
    yield 'cluster_ack_and_game', login() + send(True, 0x09, 40) + inject(cluster(core(0x04, b'\0\0\0\0'), b'\x07ab',
                                                                                   b'', chat)) + ticks(30)
    yield 'chunks', login() + reliable(0, core(0x08, b'\x07\x01abc')) + reliable(0, core(0x08, b'def')) \
        + reliable(0, core(0x09, b'ghi')) + reliable(0, core(0x09, b'\x0a\x01'))
    body = bytes((i * 7 + 3) & 0xFF for i in range(1000))
    body = b'\x2a' + b'map.lvl'.ljust(16, b'\0') + body[17:]
    yield 'stream_map', login() + inject(stream_piece(1000, body[:496])) + inject(stream_piece(1000, body[496:992])) \
        + inject(stream_piece(1000, body[992:])) + inject(stream_piece(0, b'\x07z'))
    yield 'server_disconnect', login() + reliable(0, chat) + inject(core(0x07)) + ticks(1501) \
        + bytes([KEY_RESPONSE]) + struct.pack('<I', 0xCAFE) + reliable(0, chat)
    yield 'sends_every_route', login() + send(False, 0x07, 508) + send(False, 0x07, 509) + send(False, 0x07, 1000) \
        + send(False, 0x16, 1488) + send(True, 0x07, 502) + switch(STREAM_JOB, True) + ticks(300) \
        + inject(core(0x04, b'\1\0\0\0')) + ticks(120)
    yield 'silence_in_arena', login() + ticks(101) + switch(STATS_JOB, True, toggle_arena=True) + ticks(1700)
    yield 'silent_zone', bytes([CONNECT]) + ticks(1600) + bytes([FAIL_OPEN, 1]) + ticks(1501) \
        + bytes([FAIL_OPEN, 0]) + ticks(1501) + bytes([POLL_NOTHING])
    nested = b'\x07n'
    for _ in range(10):
        nested = cluster(nested)
    yield 'nesting', login() + inject(nested) + inject(core(0x09, core(0x09, core(0x09, b'\x07q'))))
    yield 'oversized_stream', login() + inject(stream_piece(0x01000001, b'\x10' + b'x' * 100)) \
        + inject(stream_piece(0x01000001, b'y' * 100)) + inject(stream_piece(3, b'\x07ok'))
    yield 'sync_and_jobs', login() + inject(core(0x05, struct.pack('<III', 77, 1, 2))) \
        + inject(core(0x06, struct.pack('<II', 0, 0))) + bytes([POSITION_VALUE]) + struct.pack('<H', 25) \
        + switch(POSITION_JOB, True) + switch(SYNC_JOB, True) + ticks(2100) + bytes([SET_CLOCK]) \
        + struct.pack('<I', 0xFFFFFF00) + send(True, 0x07, 10) + ticks(300) + bytes([JUMP, 0xFF, 0x00]) + ticks(20)


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus', 'connection')
    os.makedirs(out, exist_ok=True)
    for name, data in seeds():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
