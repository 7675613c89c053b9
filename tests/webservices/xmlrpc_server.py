"""An XML-RPC server of Python's standard library, on the loopback port that the argument names."""

import sys
from xmlrpc.client import Fault
from xmlrpc.server import SimpleXMLRPCServer


def refuse(code, text):
    raise Fault(code, text)


with SimpleXMLRPCServer(("127.0.0.1", int(sys.argv[1])), logRequests=False) as server:
    server.register_function(lambda value: value, "echo")
    server.register_function(lambda *values: ascii(values), "show")
    server.register_function(refuse)
    print("started", flush=True)
    server.serve_forever()
