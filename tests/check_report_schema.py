#!/usr/bin/env python3
"""Validates `startscreen check --json -` of both demo projects against the report's JSON Schema
(docs/check-report.schema.json), and the exit status against the report's own.

usage: check_report_schema.py STARTSCREEN SOURCE_DIR
"""
import json
import subprocess
import sys
import tempfile
import os

import jsonschema


def main():
    binary, source = sys.argv[1], sys.argv[2]
    with open(os.path.join(source, "docs", "check-report.schema.json"), encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    passed = failed = 0
    with tempfile.TemporaryDirectory(prefix="startscreen-schema-") as tmp:
        env = dict(os.environ, TMPDIR=tmp)
        for demo, status in (("demo", 0), ("demo-problems", 1)):
            run = subprocess.run([binary, "check", os.path.join(source, "examples", demo), "--now",
                                  "2010-03-07 09:05:03", "--json", "-"],
                                 capture_output=True, env=env, check=False)
            report = json.loads(run.stdout.decode("utf-8"))
            errors = sorted(validator.iter_errors(report), key=lambda e: list(e.path))
            for error in errors:
                print(f"{demo}: {'/'.join(map(str, error.path))}: {error.message}")
            ok = not errors
            if run.returncode != status or report["exit_status"] != status:
                print(f"{demo}: exit status {run.returncode}, report says {report['exit_status']}, want {status}")
                ok = False
            print(f"{demo}: {'valid' if ok else 'INVALID'}")
            passed += ok
            failed += not ok
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
