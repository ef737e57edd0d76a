// The page of `startscreen check --report`, read in headless Chromium as a person reads it in
// a window 1280 pixels wide: it stands alone, fits the window, records what was checked, shows
// the findings and draws the start screen as the panel shows it and at the three resolutions.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const s = require('./support');

let browser;
before(async () => { browser = await s.launch(); });
after(async () => { await browser?.close(); });

function report(project) {
  const file = s.outputPath(`report-${path.basename(project)}.html`);
  const run = spawnSync(s.binary, ['check', project, '--report', file, '--now', s.now], { env: s.childEnv(), stdio: ['ignore', 'pipe', 'inherit'] });
  return { file, status: run.status, text: run.stdout.toString() };
}

async function read(file) {
  const { page, errors, requests } = await s.open(browser, file, { width: 1280, height: 900 });
  const content = await page.evaluate(() => {
    const rows = (id) => [...document.querySelectorAll(`table#${id} tr`)].map((tr) => [...tr.cells].map((c) => c.textContent));
    return {
      verdict: document.querySelector('#verdict').textContent,
      summary: document.querySelector('#summary').textContent,
      scripts: document.querySelectorAll('script').length,
      // Nothing sticks out of the window: the page scrolls down only.
      width: { scroll: document.documentElement.scrollWidth, client: document.documentElement.clientWidth },
      record: Object.fromEntries(rows('record')),
      pictures: [...document.querySelectorAll('figure svg g.screen')].map((g) => [+g.dataset.width, +g.dataset.height]),
      missing: rows('missing').slice(1),
      problems: rows('problems').slice(1),
      programs: rows('programs').slice(1),
      files: rows('files').slice(1),
      changes: [...document.querySelectorAll('#changes details')].map((d) => ({
        file: d.querySelector('summary').textContent,
        lines: [...d.querySelectorAll('tr')].slice(1).map((tr) => [...tr.cells].map((c) => c.textContent)),
      })),
      variants: [...document.querySelectorAll('#variants li')].map((li) => li.textContent),
      values: Object.fromEntries(rows('values').slice(1)),
      read: rows('read').slice(1),
    };
  });
  const images = await s.brokenImages(page);
  await page.close();
  return { content, errors, requests, images };
}

const sha256 = (file) => crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex');

test('the report of a clean start: the record, the verdict, the programs, the changes and the pictures', async () => {
  const project = s.projectCopy();
  const r = report(project);
  assert.equal(r.status, 0);
  const { content, errors, requests, images } = await read(r.file);
  assert.ok(content.width.scroll <= content.width.client, JSON.stringify(content.width));
  // The record of the commissioning: the program, when, and each file read with its SHA-256.
  assert.equal(content.record.program, 'startscreen 2.0');
  assert.equal(content.record['checked at'], s.now);
  assert.equal(content.record.screen, '1280 x 1024');
  const ini = content.read.find(([file]) => file === 'Parameter/Program.ini');
  assert.deepEqual(ini.slice(1), [String(fs.statSync(path.join(project, 'Parameter', 'Program.ini')).size),
    sha256(path.join(project, 'Parameter', 'Program.ini'))]);
  assert.ok(content.read.some(([file]) => file === 'drive-c/KelmarPresets.ini'), JSON.stringify(content.read));
  assert.equal(content.verdict, 'Passed: the start is clean');
  assert.equal(content.summary, r.text.trim().split('\n').pop());
  assert.equal(content.scripts, 0);
  // The panel's own start, then the three classes.
  assert.deepEqual(content.pictures, [[1280, 1024], [1280, 1024], [1024, 768], [800, 600]]);
  assert.deepEqual([content.missing, content.problems], [[], []]);
  assert.equal(content.programs.length, 6);
  const data = content.programs.find(([name]) => name === 'data interface');
  assert.match(data[1], /DataInterface\.exe"$/);
  assert.equal(data[2], 'normal');
  assert.match(data[3], /^would start .*; enabled by WithDataInterface/);
  assert.ok(content.files.some(([kind, file]) => kind === 'changed' && file === 'Parameter/Info.ini'), JSON.stringify(content.files));
  assert.ok(content.files.some(([kind, file]) => kind === 'deleted' && file === 'C:\\Temp\\ErrorWin.dat'));
  // The change of the start record, line by line.
  const info = content.changes.find((c) => c.file === 'Parameter/Info.ini');
  assert.ok(info.lines.some(([, after, mark, line]) => mark === '+' && after === '2' && line === 'StartTime=09:05:04'),
    JSON.stringify(info.lines));
  assert.ok(info.lines.some(([, , mark, line]) => mark === '-' && line.startsWith('StartTime=')));
  // The values the start transferred, by variable.
  assert.equal(content.values['parameter<.maschinenanzahl>'], '2');
  assert.equal(content.values['parameter<.pass_1>'], '"***"');
  assert.deepEqual(errors, []);
  assert.deepEqual(requests, []);
  assert.deepEqual(images.broken, []);
  assert.equal(images.count, 12);
  assert.equal(images.embedded, 3);  // the page carries each picture once
});

test('the report of a start with problems names each one, fits the window and carries only safe text', async () => {
  // A project in a folder of a long name, and a supplier name with markup, DEL and a byte that
  // is a C1 control in Windows-1252: they reach the page through paths and the message about
  // the supplier's logo.
  const supplier = 'N<&"p\x7f\x81';
  const long = s.outputPath(`Linie-3-Abf\u00fcllung-${'Kommissionierung-'.repeat(12)}`);
  fs.mkdirSync(long);
  const project = path.join(long, 'demo-problems');
  fs.renameSync(s.projectCopy({ Supplier: supplier }, path.join(s.root, 'examples', 'demo-problems')), project);
  const r = report(project);
  assert.equal(r.status, 1);
  const bytes = fs.readFileSync(r.file);
  const text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);  // throws on bytes that are not UTF-8
  assert.doesNotMatch(text, /[\x00-\x08\x0b\x0c\x0e-\x1f\x7f-\x9f\ufdd0-\ufdef\ufffe\uffff]/u);
  const { content, errors, requests, images } = await read(r.file);
  assert.ok(content.width.scroll <= content.width.client, JSON.stringify(content.width));
  assert.match(content.verdict, /^Failed: 13 message boxes, 1 error report, 1 companion program missing or not runnable/);
  const servos = content.missing.find((m) => m[1] === 'Machine2');
  assert.deepEqual(servos.slice(0, 6), ['Parameter\\Program.ini', 'Machine2', 'NumberOfServos', '1', 'InputIniInteger',
    'UserControl_Show']);
  assert.equal(servos[6], '-1');
  assert.equal(content.missing.length, 12);
  const logo = content.problems.find((p) => p[2] === 'HoleBild (picture loader)');
  assert.equal(logo[0], 'message box');
  assert.ok(logo[3].includes('StartScreen_N<&"p\ufffd\ufffdLogo.bmp\' can not be loaded !'), logo[3]);
  const errorReport = content.problems.find((p) => p[0] === 'error report');
  assert.deepEqual(errorReport.slice(1, 5), ['UserControl_Show', 'UserControl_Show', 'error 53 File not found (source StartScreen)',
    'Program/LineDisplay/DXHHost.exe']);
  assert.match(content.programs.find(([name]) => name === 'remote control host')[3], /^CANNOT START .*DXHHost\.exe/);
  // The variants the start did not find, by name.
  assert.ok(content.variants.includes('Password/Password_2_B_1280.gif'), JSON.stringify(content.variants));
  assert.deepEqual(content.pictures, [[1280, 1024], [1280, 1024], [1024, 768], [800, 600]]);
  assert.deepEqual(errors, []);
  assert.deepEqual(requests, []);
  // The supplier's logo is missing: its frame stays empty, and nothing is broken.
  assert.deepEqual(images.broken, []);
  assert.equal(images.count, 8);
  assert.equal(images.embedded, 2);
});

test('a disabled program says which switch keeps it off', async () => {
  const r = report(s.projectCopy({ WithDataInterface: 'false' }));
  const { content } = await read(r.file);
  const data = content.programs.find(([name]) => name === 'data interface');
  assert.match(data[3], /^disabled, as WithDataInterface=false \(line \d+\); enabled by WithDataInterface$/);
});
