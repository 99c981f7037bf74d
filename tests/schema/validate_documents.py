#!/usr/bin/python3
"""Validates YAML documents against a JSON Schema (draft 2020-12).

    validate_documents.py SCHEMA.json FOLDER

Checks the schema itself against its meta-schema first (exit 3 when it fails), then reads every
*.yaml file of FOLDER in name order as YAML (the safe loader) and prints one line per file:

    NAME accepted
    NAME refused AT: MESSAGE      (AT the path of the value the first error is about)
    NAME unreadable: MESSAGE      (not YAML)

Exit 0 when every file was judged, 2 on a usage or read error of the schema or the folder.
"""
import json
import os
import sys

import jsonschema
import yaml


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
    try:
        jsonschema.Draft202012Validator.check_schema(schema)
    except jsonschema.exceptions.SchemaError as e:
        print(f"the schema is not a valid JSON Schema: {e.message}", file=sys.stderr)
        return 3
    validator = jsonschema.Draft202012Validator(
        schema, format_checker=jsonschema.Draft202012Validator.FORMAT_CHECKER)
    for name in names:
        try:
            with open(os.path.join(argv[2], name), encoding="utf-8") as f:
                document = yaml.safe_load(f)
        except (OSError, UnicodeDecodeError, yaml.YAMLError) as e:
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
