#!/usr/bin/env python3
"""Validates real records of `zytaxa identify --format json` against the
shipped JSON Schema, and checks that the schema declares every field the
records hold, so that the schema and the program cannot drift apart.

Usage: identify_schema_check.py PROGRAM DATA_DIR SCHEMA"""
import json
import subprocess
import sys
import tempfile
from pathlib import Path

import jsonschema


def records(program, data_dir, args, table=None):
    command = [program, "identify", "--data-dir", data_dir, "--format", "json"] + args
    run = subprocess.run(command, input=table, capture_output=True, text=True)
    if run.returncode not in (0, 1):
        sys.exit(f"{' '.join(command)}: status {run.returncode}: {run.stderr}")
    return [json.loads(line) for line in run.stdout.splitlines()]


def resolve(schema, root):
    while "$ref" in schema:
        node = root
        for part in schema["$ref"].lstrip("#/").split("/"):
            node = node[part]
        schema = node
    for part in schema.get("allOf", []):
        merged = dict(resolve(part, root))
        merged.update({k: v for k, v in schema.items() if k != "allOf"})
        schema = merged
    return schema


def undeclared(value, schema, root, where):
    """The places of fields in `value` that `schema` does not declare."""
    schema = resolve(schema, root)
    found = []
    if isinstance(value, dict) and "properties" in schema:
        for key, item in value.items():
            if key not in schema["properties"]:
                found.append(f"{where}.{key}")
            else:
                found += undeclared(item, schema["properties"][key], root, f"{where}.{key}")
    elif isinstance(value, list) and "items" in schema:
        for index, item in enumerate(value):
            found += undeclared(item, schema["items"], root, f"{where}[{index}]")
    return found


def main():
    program, data_dir, schema_path = sys.argv[1:4]
    schema = json.loads(Path(schema_path).read_text())
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    tests = [line.strip().strip('"') for line in Path(data_dir, "ZYATES.dat").read_text(encoding="cp437").splitlines()]
    tests = [t for t in tests if t]
    table = ("strain," + ",".join(tests[:6]) + ",Sample,Date\n"
             "C-1,+,-,+,-,+,-,17,2026-12-01\n"
             "C-2,+,x,,,,,18,\n"
             ",,,,,,,,\n"
             "C-3,0,0,0,0,0,0,19,2026-12-03\n")
    runs = [
        records(program, data_dir, ["--strain", "C-8", "--results", "--+----++--+++++-++-+-+-+-+-"]),
        records(program, data_dir, ["--results", "0" * len(tests), "--separating", "5"]),
        records(program, data_dir, ["--db", "general", "--tests", "FGLU=+"]),
        records(program, data_dir, ["--tests", "GERM=+", "--separating", "9"]),
        records(program, data_dir, ["--input", "-", "--keep-columns", "Sample,Date"], table),
    ]
    seen = set()
    failures = []
    for run in runs:
        for record in run:
            seen.add("error" if "error" in record else record["verdict"])
            for error in validator.iter_errors(record):
                failures.append(f"{json.dumps(record)[:200]}: {error.message}")
            for place in undeclared(record, schema["$defs"]["rejected" if "error" in record else "identified"],
                                    schema, "record"):
                failures.append(f"{place} is not declared in the schema")
    for wanted in ("error", "too few tests", "low discrimination"):
        if wanted not in seen:
            failures.append(f"no record with {wanted} was checked")
    if failures:
        print("\n".join(failures))
        sys.exit(1)
    print(f"{sum(len(run) for run in runs)} records valid; verdicts and errors seen: {sorted(seen)}")


if __name__ == "__main__":
    main()
