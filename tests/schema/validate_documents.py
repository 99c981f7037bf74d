#!/usr/bin/python3
"""Validates YAML documents against a JSON Schema (the draft its "$schema" names).

    validate_documents.py SCHEMA.json FOLDER

Checks the schema itself against its meta-schema first (exit 3 when it fails), then reads every
*.yaml file of FOLDER in name order as YAML (the safe loader) and prints one line per file:

    NAME accepted
    NAME refused AT: MESSAGE      (AT the path of the value the first error is about)
    NAME unreadable: MESSAGE      (not YAML)

A document is judged in the JSON data model, as an editor's YAML support judges it: mapping
keys are texts (a key written 63 is the text "63").

Exit 0 when every file was judged, 2 on a usage or read error of the schema or the folder.
"""
import json
import os
import sys

import jsonschema
import yaml


# The C loader when python3-yaml has it (much faster), else the pure one; both safe.
Loader = getattr(yaml, "CSafeLoader", yaml.SafeLoader)


def main(argv):
    if len(argv) != 3:
        print("usage: validate_documents.py SCHEMA.json FOLDER", file=sys.stderr)
        return 2
    try:
        with open(argv[1], encoding="utf-8") as f:
            schema = json.load(f)
        names = sorted(n for n in os.listdir(argv[2]) if n.endswith(".yaml"))
    except (OSError, ValueError) as e:
        print(f"cannot read: {e}", file=sys.stderr)
        return 2
    kind = jsonschema.validators.validator_for(schema)
    try:
        kind.check_schema(schema)
    except jsonschema.exceptions.SchemaError as e:
        print(f"the schema is not a valid JSON Schema: {e.message}", file=sys.stderr)
        return 3
    validator = kind(schema)
    for name in names:
        try:
            with open(os.path.join(argv[2], name), encoding="utf-8") as f:
                document = json.loads(json.dumps(yaml.load(f, Loader=Loader)))
        except (OSError, UnicodeDecodeError, yaml.YAMLError, TypeError, ValueError) as e:
            print(f"{name} unreadable: {' '.join(str(e).split())}")
            continue
        error = jsonschema.exceptions.best_match(validator.iter_errors(document))
        if error is None:
            print(f"{name} accepted")
        else:
            at = "/" + "/".join(str(p) for p in error.absolute_path)
            print(f"{name} refused {at}: {' '.join(error.message.split())}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
