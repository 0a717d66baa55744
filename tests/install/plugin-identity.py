#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Opens a plug-in binary as a host does and prints who it says it is, one "key: value" a line:
#   vst3 <.so>  each class of its factory: name, category, subcategories, vendor and version
#               (ModuleEntry first and ModuleExit last, as Linux VST3 hosts call them);
#   lv2 <.so>   the URI of every descriptor lv2_descriptor hands out.
# The install checks use it where JUCE's hosts in ObelonHostTests do not go: a binary that does not
# load, or that says it is another plug-in, shows here. Exit status 1 when it cannot be read.
import ctypes
import sys

OK = 0  # kResultOk where VST3 is not COM-compatible (everywhere but Windows)


def iid(l1, l2, l3, l4):
    # Outside Windows an interface ID is its four numbers' bytes, each most significant first.
    return b"".join(n.to_bytes(4, "big") for n in (l1, l2, l3, l4))


IPLUGINFACTORY2 = iid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB)


class ClassInfo2(ctypes.Structure):
    _fields_ = [("cid", ctypes.c_char * 16), ("cardinality", ctypes.c_int32),
                ("category", ctypes.c_char * 32), ("name", ctypes.c_char * 64),
                ("classFlags", ctypes.c_uint32), ("subCategories", ctypes.c_char * 128),
                ("vendor", ctypes.c_char * 64), ("version", ctypes.c_char * 64),
                ("sdkVersion", ctypes.c_char * 64)]


def method(interface, index, restype, *argtypes):
    """The method at <index> of the object's virtual table, bound to the object."""
    table = ctypes.cast(interface, ctypes.POINTER(ctypes.POINTER(ctypes.c_void_p))).contents
    function = ctypes.CFUNCTYPE(restype, ctypes.c_void_p, *argtypes)(table[index])
    return lambda *args: function(interface, *args)


def release(interface):
    method(interface, 2, ctypes.c_uint32)()


def vst3(path):
    library = ctypes.CDLL(path)
    library.ModuleEntry.restype = ctypes.c_bool
    library.ModuleEntry.argtypes = [ctypes.c_void_p]
    if not library.ModuleEntry(library._handle):
        sys.exit(f"{path}: ModuleEntry refused")
    library.GetPluginFactory.restype = ctypes.c_void_p
    factory = library.GetPluginFactory()
    if not factory:
        sys.exit(f"{path}: GetPluginFactory gave no factory")
    factory2 = ctypes.c_void_p()
    query = method(factory, 0, ctypes.c_int32, ctypes.c_char_p, ctypes.POINTER(ctypes.c_void_p))
    if query(IPLUGINFACTORY2, ctypes.byref(factory2)) != OK or not factory2:
        sys.exit(f"{path}: the factory is no IPluginFactory2")
    count = method(factory2, 4, ctypes.c_int32)()
    info = ClassInfo2()
    get_info = method(factory2, 7, ctypes.c_int32, ctypes.c_int32, ctypes.POINTER(ClassInfo2))
    for index in range(count):
        if get_info(index, ctypes.byref(info)) != OK:
            sys.exit(f"{path}: getClassInfo2({index}) failed")
        for field in ("name", "category", "subCategories", "vendor", "version"):
            print(f"{field}: {getattr(info, field).decode()}")
    release(factory2.value)
    release(factory)
    library.ModuleExit.restype = ctypes.c_bool
    library.ModuleExit()


class Lv2Descriptor(ctypes.Structure):
    _fields_ = [("URI", ctypes.c_char_p)]


def lv2(path):
    entry = ctypes.CDLL(path).lv2_descriptor
    entry.restype = ctypes.POINTER(Lv2Descriptor)
    entry.argtypes = [ctypes.c_uint32]
    index = 0
    while entry(index):
        print(f"uri: {entry(index).contents.URI.decode()}")
        index += 1


if len(sys.argv) != 3 or sys.argv[1] not in ("vst3", "lv2"):
    sys.exit("usage: plugin-identity.py vst3|lv2 <binary>")
try:
    {"vst3": vst3, "lv2": lv2}[sys.argv[1]](sys.argv[2])
except (OSError, AttributeError) as error:
    sys.exit(f"{sys.argv[2]}: {error}")
