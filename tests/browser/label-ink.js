// Compares the height of each label's ink on the Windows control with the same label in the
// preview, as Chromium draws it:
//   node label-ink.js TRACE.jsonl SHOT.bmp PREVIEW.svg
// TRACE is the trace of a run of the control in a container (its last state record places the
// labels), SHOT that run's screenshot of the control, PREVIEW `startscreen preview` of the same
// project at the same resolution, with one screen whose top left is the control's. Every
// visible label with a text must show ink in both, and the two heights may differ by 20 % of
// the preview's at most. Prints one line per label; exits 1 when a label fails.
'use strict';

const fs = require('node:fs');
const s = require('./support');

// The rows from the first to the last with a dark pixel inside the label's frame (in whole
// pixels, each edge rounded as the control rounds it); 0 when there is none.
function inkHeight(picture, frame) {
  const left = Math.max(0, Math.round(frame.x)), right = Math.min(picture.width, Math.round(frame.x + frame.w));
  const top = Math.max(0, Math.round(frame.y)), bottom = Math.min(picture.height, Math.round(frame.y + frame.h));
  let first = -1, last = -1;
  for (let y = top; y < bottom; y++) {
    for (let x = left; x < right; x++) {
      if (!s.dark(picture.at(x, y))) continue;
      if (first < 0) first = y;
      last = y;
      break;
    }
  }
  return first < 0 ? 0 : last - first + 1;
}

function lastState(trace) {
  const states = fs.readFileSync(trace, 'utf8').trim().split('\n').map(JSON.parse).filter((r) => r.event === 'state');
  if (states.length === 0) throw new Error(`no state record in ${trace}`);
  return states[states.length - 1];
}

async function main([trace, shotFile, previewFile]) {
  if (!previewFile) {
    console.log('usage: node label-ink.js TRACE.jsonl SHOT.bmp PREVIEW.svg');
    return 2;
  }
  const state = lastState(trace);
  const tppX = state.geometry.ScreenTwipsPerPixelX || 15, tppY = state.geometry.ScreenTwipsPerPixelY || 15;
  const shot = s.decodeBmp(fs.readFileSync(shotFile));
  const browser = await s.launch();
  let failed = 0;
  try {
    const { page } = await s.open(browser, fs.realpathSync(previewFile), s.svgSize(previewFile));
    const preview = await s.screenshot(page);
    const labels = Object.entries(state.objects).filter(([, o]) => o.text !== undefined && o.visible && o.text !== '');
    for (const [name, o] of labels) {
      // A label whose frame begins inside this one's owns the rows from there on: a text
      // stands at the top of its frame.
      let bottom = o.top + o.height;
      for (const [, other] of labels) if (other.top > o.top && other.top < bottom) bottom = other.top;
      const frame = { x: o.left / tppX, y: o.top / tppY, w: o.width / tppX, h: (bottom - o.top) / tppY };
      const panel = inkHeight(shot, frame), drawn = inkHeight(preview, frame);
      const within = drawn > 0 && panel > 0 && Math.abs(panel - drawn) <= 0.2 * drawn;
      console.log(`${within ? '' : 'FAILED: '}${name} (${o.fontClass}): ink ${panel} px high on the control, ${drawn} px in the preview`);
      if (!within) failed++;
    }
  } finally {
    await browser.close();
  }
  return failed === 0 ? 0 : 1;
}

main(process.argv.slice(2)).then((status) => process.exit(status), (e) => {
  console.log(`FAILED: ${e.message}`);
  process.exit(1);
});
