"""What the demo tests share: a module loaded from its file once per process (the scripts and
the libraries they read are handed over by path, not installed)."""
import functools
import importlib.util


@functools.lru_cache(maxsize=None)
def load_module(name, path):
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module
