// The page side of the real-shell test: the front end's model engine module, bundled by Vite
// with the build's engines, answers load-path questions and one cascade; the page reports
// what it saw through the "report" command.
import {
  ModelEngineError,
  loadModelEngine,
  memberLoadPath,
  runSharedStep,
  topologicalSort,
  unsoundMembers,
} from '../../../../src/engines/modelEngine';
import cascade from './cascade_case.json';

declare global {
  interface Window {
    __PLOVENCADE__: { invoke(name: string, args?: object): Promise<unknown> };
  }
}

const graph = {
  nodeOrder: ['beam-1', 'post-1', 'footing-1', 'A', 'B'],
  adjacency: { 'beam-1': ['post-1'], 'post-1': ['footing-1'], A: ['B'], B: ['A'] },
  reverseAdjacency: { 'post-1': ['beam-1'], 'footing-1': ['post-1'], A: ['B'], B: ['A'] },
};

async function run(): Promise<Record<string, unknown>> {
  const out: Record<string, unknown> = {};
  await loadModelEngine();
  out.init = 'ok';
  out.topo = await topologicalSort(graph);
  out.path = await memberLoadPath(graph, 'post-1');
  out.unsound = [...(await unsoundMembers(graph, ['footing-1'], { A: 'Wall A' })).entries()];
  out.cascade = await runSharedStep(cascade.command as 'engine_cascade_line_members', cascade.input);
  try {
    await topologicalSort({ nodeOrder: [] } as never);
    out.refused = 'not refused';
  } catch (e) {
    out.refused = e instanceof ModelEngineError ? e.message : `other: ${String(e)}`;
  }
  return out;
}

run()
  .catch((e: unknown) => ({ crash: String((e as Error)?.stack ?? e) }))
  .then((out) => {
    const shown = document.createElement('pre');
    shown.id = 'engine-report';
    shown.textContent = JSON.stringify(out, null, 1);
    document.body.append(shown);
    return window.__PLOVENCADE__.invoke('report', out);
  });
