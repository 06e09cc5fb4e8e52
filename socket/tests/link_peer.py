#!/usr/bin/env python3
"""The other end of a link, speaking raw bytes on 127.0.0.1.

Work records are packed here with struct, independently of the library:
little-endian, 96 bytes, in the order of the record's fields.

  link_peer.py connect PORT ACTION [N]   act as the monitor (client)
  link_peer.py listen ACTION [N]         act as a node: print the port, accept one
Actions:
  pieces N   N records, one byte per send, then close
  joined N   N records in one send, then close
  partial    one record and 4 bytes more, then close
  badfield   a record whose server index is out of range, a good one, close
  garbage N  N records whose server index is out of range in one send, close
  noisy N    N records in one send, only every tenth of them valid, close
  refused N  N records out of range in one send, then hold
  nagging    one record out of range every fifth of a second until closed
  outside    records whose window or time is out of range, a good one, close
  flood N    N bytes of random garbage as fast as the other side reads them,
             then hold; prints "closed after <bytes sent>" once it is closed
  trickle [MS] one byte every MS milliseconds (100) until the other side closes
  hold       send nothing; keep the connection until the other side closes
  stall      neither send nor read, for a minute
  read N     read N records and print "record k status row time" for each
  drain N    read N bytes slowly and print the count
The others print "closed" once the other side closed the connection.
"""
import os
import select
import socket
import struct
import sys
import time

FORMAT = "<i4s9i4sq8ii4s"
assert struct.calcsize(FORMAT) == 96


def record(k, server_index=None, window=None, data_time=None):
    j = k % 1000  # the window stays inside the grid
    return struct.pack(FORMAT,
                       k % 2 if server_index is None else server_index,
                       bytes([127, 0, 0, 1]),
                       20002, *(window or (j, 100 + j, 2 * j, 200)),  # port, rows, columns
                       0, k % 15, 1, 0,                 # group, work, mode, status
                       b"\0\0\0\0", 1700000000 + k if data_time is None else data_time,
                       *[k + i for i in range(8)], k, b"\0\0\0\0")


INT_MAX = 2**31 - 1
# Each with the reason it is refused for.
OUTSIDE = [
    record(0, window=(INT_MAX - 10, 100, 0, 200)),   # image window overflows
    record(1, window=(0, 100, 100, INT_MAX - 50)),   # image window overflows
    record(2, window=(5600, 100, 0, 200)),           # image window leaves the grid
    record(3, window=(0, 100, 5500, 68)),            # image window leaves the grid
    record(4, data_time=-1),                         # data time out of range
    record(5, data_time=2**62),                      # data time out of range
]


def recv_exact(sock, n):
    data = b""
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            return None
        data += chunk
    return data


def wait_closed(sock):
    try:
        while sock.recv(4096):
            pass
    except OSError:
        pass
    print("closed", flush=True)


def flood(sock, n):
    """Garbage while the other side takes it; stops at its close."""
    garbage = os.urandom(65536)
    sent = 0
    sock.setblocking(False)
    try:
        while True:
            readable, writable, _ = select.select([sock], [sock] if sent < n else [], [], 60)
            if readable and not sock.recv(65536):
                break
            if writable:
                sent += sock.send(garbage[:n - sent])
            if not readable and not writable:
                return
    except OSError:
        pass
    print("closed after", sent, flush=True)


def act(sock, action, n):
    if action == "pieces":
        for k in range(n):
            for b in record(k):
                sock.send(bytes([b]))
                time.sleep(0.0002)
    elif action == "joined":
        sock.sendall(b"".join(record(k) for k in range(n)))
    elif action == "partial":
        sock.sendall(record(0) + b"\1\2\3\4")
    elif action == "badfield":
        sock.sendall(record(0, server_index=7) + record(1))
    elif action == "garbage":
        sock.sendall(b"".join(record(k, server_index=7) for k in range(n)))
    elif action == "noisy":
        sock.sendall(b"".join(record(k, server_index=None if k % 10 == 9 else 7) for k in range(n)))
    elif action == "refused":
        sock.sendall(b"".join(record(k, server_index=7) for k in range(n)))
    elif action == "nagging":
        try:
            while True:
                sock.send(record(0, server_index=7))
                time.sleep(0.2)
        except OSError:
            print("closed", flush=True)
        return
    elif action == "outside":
        sock.sendall(b"".join(OUTSIDE) + record(6))
    elif action == "flood":
        flood(sock, n)
        return
    elif action == "trickle":
        period = (n or 100) / 1000
        try:
            while True:
                sock.send(b"\1")
                readable, _, _ = select.select([sock], [], [], period)
                if readable and not sock.recv(4096):
                    break
        except OSError:
            pass
        print("closed", flush=True)
        return
    if action in ("pieces", "joined", "partial", "badfield", "garbage", "noisy", "outside"):
        sock.close()
        print("sent", flush=True)
        return
    if action == "stall":
        time.sleep(60)
        return
    if action == "read":
        for _ in range(n):
            data = recv_exact(sock, 96)
            if data is None:
                break
            f = struct.unpack(FORMAT, data)
            print("record", f[0], f[10], f[3], f[12], flush=True)
    elif action == "drain":
        total = 0
        while total < n:
            chunk = sock.recv(65536)
            if not chunk:
                break
            total += len(chunk)
            time.sleep(0.001)
        print("drained", total, flush=True)
    wait_closed(sock)


def main():
    mode, args = sys.argv[1], sys.argv[2:]
    if mode == "connect":
        port, action = int(args[0]), args[1]
        n = int(args[2]) if len(args) > 2 else 0
        sock = socket.create_connection(("127.0.0.1", port))
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        print("connected", flush=True)
        act(sock, action, n)
    else:
        action = args[0]
        n = int(args[1]) if len(args) > 1 else 0
        server = socket.socket()
        server.bind(("127.0.0.1", 0))
        server.listen(1)
        print(server.getsockname()[1], flush=True)
        sock, _ = server.accept()
        server.close()
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        act(sock, action, n)


if __name__ == "__main__":
    main()
