// The page of `startscreen check --report`, read in headless Chromium as a person reads it:
// it stands alone, shows the findings, and draws the start screen at the three resolutions.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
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
  const { page, errors, requests } = await s.open(browser, file, { width: 1400, height: 900 });
  const content = await page.evaluate(() => {
    const rows = (id) => [...document.querySelectorAll(`table#${id} tr`)].slice(1).map((tr) => [...tr.cells].map((c) => c.textContent));
    return {
      verdict: document.querySelector('#verdict').textContent,
      summary: document.querySelector('#summary').textContent,
      scripts: document.querySelectorAll('script').length,
      pictures: [...document.querySelectorAll('figure svg g.screen')].map((g) => [+g.dataset.width, +g.dataset.height]),
      missing: rows('missing'),
      problems: rows('problems'),
      programs: rows('programs'),
      files: rows('files'),
    };
  });
  const images = await s.brokenImages(page);
  await page.close();
  return { content, errors, requests, images };
}

test('the report of a clean start: the verdict, the programs, the files and the three pictures', async () => {
  const r = report(s.projectCopy());
  assert.equal(r.status, 0);
  const { content, errors, requests, images } = await read(r.file);
  assert.equal(content.verdict, 'Passed: the start is clean');
  assert.equal(content.summary, r.text.trim().split('\n').pop());
  assert.equal(content.scripts, 0);
  assert.deepEqual(content.pictures, [[1280, 1024], [1024, 768], [800, 600]]);
  assert.deepEqual([content.missing, content.problems], [[], []]);
  assert.equal(content.programs.length, 6);
  const data = content.programs.find(([name]) => name === 'data interface');
  assert.match(data[1], /DataInterface\.exe"$/);
  assert.equal(data[2], 'normal');
  assert.match(data[3], /^would start .*; enabled by WithDataInterface/);
  assert.ok(content.files.some(([kind, file]) => kind === 'changed' && file === 'Parameter/Info.ini'), JSON.stringify(content.files));
  assert.ok(content.files.some(([kind, file]) => kind === 'deleted' && file === 'C:\\Temp\\ErrorWin.dat'));
  assert.deepEqual(errors, []);
  assert.deepEqual(requests, []);
  assert.deepEqual(images.broken, []);
  assert.equal(images.count, 9);
  assert.equal(images.embedded, 3);  // the page carries each picture once
});

test('the report of a start with problems names each one with its routine, file, section and key', async () => {
  // A supplier name with markup in it reaches the page through the message about its logo.
  const supplier = 'N<&"p';
  const project = s.projectCopy({ Supplier: supplier }, path.join(s.root, 'examples', 'demo-problems'));
  const r = report(project);
  assert.equal(r.status, 1);
  const { content, errors, requests, images } = await read(r.file);
  assert.match(content.verdict, /^Failed: 13 message boxes, 1 error report, 1 companion program missing or not runnable/);
  const servos = content.missing.find((m) => m[1] === 'Machine2');
  assert.deepEqual(servos.slice(0, 6), ['Parameter\\Program.ini', 'Machine2', 'NumberOfServos', '1', 'InputIniInteger',
    'UserControl_Show']);
  assert.equal(servos[6], '-1');
  assert.equal(content.missing.length, 12);
  const logo = content.problems.find((p) => p[2] === 'HoleBild (picture loader)');
  assert.equal(logo[0], 'message box');
  assert.ok(logo[3].includes(`StartScreen_${supplier}Logo.bmp' can not be loaded !`), logo[3]);
  const errorReport = content.problems.find((p) => p[0] === 'error report');
  assert.deepEqual(errorReport.slice(1, 4), ['UserControl_Show', 'UserControl_Show', 'error 53 File not found (source StartScreen)']);
  assert.match(content.programs.find(([name]) => name === 'remote control host')[3], /^CANNOT START .*DXHHost\.exe/);
  assert.deepEqual(content.pictures, [[1280, 1024], [1024, 768], [800, 600]]);
  assert.deepEqual(errors, []);
  assert.deepEqual(requests, []);
  // The supplier's logo is missing: its frame stays empty, and nothing is broken.
  assert.deepEqual(images.broken, []);
  assert.equal(images.count, 6);
  assert.equal(images.embedded, 2);
});
