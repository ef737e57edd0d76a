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
  const content = await page.evaluate(() => ({
    verdict: document.querySelector('#verdict').textContent,
    summary: document.querySelector('#summary').textContent,
    scripts: document.querySelectorAll('script').length,
    pictures: [...document.querySelectorAll('figure svg g.screen')].map((g) => [+g.dataset.width, +g.dataset.height]),
    problems: [...document.querySelectorAll('#problems tr')].slice(1).map((tr) => [...tr.cells].map((c) => c.textContent)),
    programs: [...document.querySelectorAll('#programs tr')].slice(1).map((tr) => [...tr.cells].map((c) => c.textContent)),
    files: [...document.querySelectorAll('#files tr')].slice(1).map((tr) => [...tr.cells].map((c) => c.textContent)),
  }));
  const images = await s.brokenImages(page);
  await page.close();
  return { content, errors, requests, images };
}

test('the report of a clean start: the verdict, the programs, the files and the three pictures', async () => {
  const r = report(s.projectCopy());
  assert.equal(r.status, 0);
  const { content, errors, requests, images } = await read(r.file);
  assert.match(content.verdict, /^Clean start: no message box and no error report, hand-over to picture 2101$/);
  assert.equal(content.summary, r.text.trim().split('\n').pop());
  assert.equal(content.scripts, 0);
  assert.deepEqual(content.pictures, [[1280, 1024], [1024, 768], [800, 600]]);
  assert.deepEqual(content.problems, []);
  assert.ok(content.programs.length >= 5);
  assert.ok(content.programs.some(([command, show, ok]) => /DataInterface\.exe/.test(command) && show === 'normal' && ok === 'yes'));
  assert.ok(content.files.some(([kind, file]) => kind === 'changed' && file === 'Parameter/Info.ini'), JSON.stringify(content.files));
  assert.ok(content.files.some(([kind, file]) => kind === 'deleted' && file === 'C:\\Temp\\ErrorWin.dat'));
  assert.deepEqual(errors, []);
  assert.deepEqual(requests, []);
  assert.deepEqual(images.broken, []);
  assert.equal(images.count, 9);
});

test('the report of a start with problems names each one with its routine, file, section and key', async () => {
  // A supplier name with markup in it reaches the page through the message about its logo.
  const supplier = 'N<&"p';
  const project = s.projectCopy({ Supplier: supplier }, path.join(s.root, 'examples', 'demo-problems'));
  const r = report(project);
  assert.equal(r.status, 1);
  const { content, errors, requests, images } = await read(r.file);
  assert.match(content.verdict, /^\d+ message boxes and 1 error report/);
  const servos = content.problems.find((p) => p[6] === 'Machine2');
  assert.ok(servos, JSON.stringify(content.problems));
  assert.deepEqual(servos.slice(1, 4), ['message box', 'UserControl_Show', 'InputIni (reader of the INI document)']);
  assert.equal(servos[7], 'NumberOfServos');
  assert.match(servos[5], /Parameter\\Program\.ini$/);
  const logo = content.problems.find((p) => p[3] === 'HoleBild (picture loader)');
  assert.ok(logo[4].includes(`StartScreen_${supplier}Logo.bmp' can not be loaded !`), logo[4]);
  const errorReport = content.problems.find((p) => p[1] === 'error report');
  assert.equal(errorReport[3], 'UserControl_Show');
  assert.ok(content.programs.some(([command, , ok]) => /DXHHost\.exe/.test(command) && ok.startsWith('no')));
  assert.deepEqual(content.pictures, [[1280, 1024], [1024, 768], [800, 600]]);
  assert.deepEqual(errors, []);
  assert.deepEqual(requests, []);
  // The supplier's logo is missing: its frame stays empty, and nothing is broken.
  assert.deepEqual(images.broken, []);
  assert.equal(images.count, 6);
});
