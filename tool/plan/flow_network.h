// A flow network and its maximum flow, for the bounds on how many colles
// the slots and examiners of a week can hold.
#pragma once

#include <algorithm>
#include <climits>
#include <queue>
#include <vector>

#include "plan/deadline_watch.h"

class flow_network {
  public:
    explicit flow_network(int n_nodes) : edges_from_(static_cast<size_t>(n_nodes)) {}

    void add_edge(int from, int to, int capacity) {
        edges_from_[from].push_back(static_cast<int>(edges_.size()));
        edges_.push_back(edge{to, capacity});
        edges_from_[to].push_back(static_cast<int>(edges_.size()));
        edges_.push_back(edge{from, 0});
    }

    // Edmonds-Karp: the networks hold a few hundred nodes, or a large
    // class's thousands. With a watch, the flow found by the time it finds
    // its deadline passed.
    int max_flow(int source, int sink, deadline_watch* watch = nullptr) {
        int flow = 0;
        while (!(watch && watch->passed())) {
            const int pushed = augment(source, sink);
            if (pushed == 0) break;
            flow += pushed;
        }
        return flow;
    }

  private:
    struct edge {
        int to;
        int capacity;
    };

    int augment(int source, int sink) {
        std::vector<int> via(edges_from_.size(), -1);
        std::queue<int> frontier;
        frontier.push(source);
        while (!frontier.empty() && via[sink] < 0) {
            const int node = frontier.front();
            frontier.pop();
            for (int e : edges_from_[node]) {
                const int next = edges_[e].to;
                if (edges_[e].capacity > 0 && via[next] < 0 && next != source) {
                    via[next] = e;
                    frontier.push(next);
                }
            }
        }
        if (via[sink] < 0) return 0;
        int pushed = INT_MAX;
        for (int node = sink; node != source; node = edges_[via[node] ^ 1].to) {
            pushed = std::min(pushed, edges_[via[node]].capacity);
        }
        for (int node = sink; node != source; node = edges_[via[node] ^ 1].to) {
            edges_[via[node]].capacity -= pushed;
            edges_[via[node] ^ 1].capacity += pushed;
        }
        return pushed;
    }

    std::vector<edge> edges_;
    std::vector<std::vector<int>> edges_from_;
};
