// The hooks of a registry, visited one by one without naming them: a registry is a struct whose
// every member is a std::function, so its member count is its size over the size of one
// std::function, and a structured binding of that many names reaches each member. A member of
// another type breaks the count or the binding and the build fails, rather than a hook going
// unvisited.
#pragma once

#include <cstddef>
#include <functional>

namespace testsupport {

// Counts the hooks from the type alone: no registry object is needed and nothing runs, so the
// result can serve as a compile-time constant. It relies on std::function having one size whatever
// its signature, which holds in the common standard libraries though the language does not promise
// it; that is why std::function<void()> can stand for hooks with other parameters and results. The
// type must be complete here, since sizeof needs its full definition.
template <class Registry>
constexpr std::size_t hookCount()
{
    // A remainder means that something other than whole std::function objects takes up room. With
    // a 32-byte std::function, three hooks and an 8-byte pointer make at least 104 bytes, which
    // leaves a remainder, so the build stops here. An empty struct stops here too, because its
    // size is 1 and not 0. Size alone cannot tell everything: two hooks and two 16-byte members
    // make 96 bytes and pass as three, and it is the binding of three names to four members in
    // forEachHook that then refuses to compile.
    static_assert(sizeof(Registry) % sizeof(std::function<void()>) == 0,
                  "a hook registry holds std::function members only");
    // The division is exact after the check above. Members of one size and alignment lie one after
    // another without padding, so with a 32-byte std::function a registry of five hooks has 160
    // bytes and gives 5. The size is taken from the compiler and not written as a number, as it
    // differs between standard libraries.
    return sizeof(Registry) / sizeof(std::function<void()>);
}

// Takes the members as separate arguments, and each gets its own deduced type, so hooks of
// different signatures can go through one call. They come by const reference: no std::function is
// copied, and none is called, only asked whether it holds a target. The visitor comes by non-const
// reference, so the same object receives every call and may keep state between them, for instance
// a running count. forEachHook is the caller and passes its bound names in declaration order; the
// numbering here follows the order of the arguments and knows nothing of the struct.
template <class Visit, class... Hooks>
void visitHooks(Visit& visit, const Hooks&... hooks)
{
    // One counter is shared by the whole fold below. The fold is over the comma operator, which
    // finishes each visit before it starts the next, from left to right; that keeps index and hook
    // in step. Were the visits written as arguments of one function call instead, their order
    // would not be fixed and a hook could get another's index. With three hooks of which the
    // second is empty, the calls are visit(0, true), visit(1, false), visit(2, true). Empty hooks
    // are therefore reported and not skipped, and what visit returns is dropped, so a visitor
    // cannot end the walk early.
    std::size_t index = 0;
    (visit(index++, static_cast<bool>(hooks)), ...);
}

// Calls visit(index, set) for every member of `registry` in declaration order, `set` true when
// the member holds a function.
template <class Registry, class Visit>
void forEachHook(const Registry& registry, Visit visit)
{
    // The count must be a compile-time constant, as both the assertion and the if constexpr chain
    // below depend on it. Only the branch for this n is instantiated: a registry of three hooks
    // compiles the binding of h0, h1, h2 and discards the others. With a plain if every branch
    // would be compiled, and each binding with the wrong number of names would be an error. The
    // bindings are const auto&, so the names refer to the caller's own members and the registry is
    // not copied. A binding also needs the members to be accessible from here and all declared in
    // one class, not divided between a base and a derived one.
    constexpr std::size_t n = hookCount<Registry>();
    // The upper bound must equal the largest branch of the chain. The chain has no final else, so
    // without this check a registry of 49 hooks would match no branch and the function would
    // compile to nothing, visiting no hook and reporting no error. To go further, add the branch
    // for 49 with the names h0 to h48 and raise the bound with it. In a new branch the compiler
    // checks the number of names in the binding but not the list handed to visitHooks: a name left
    // out there would leave its hook unvisited and move the later indexes down by one, and two
    // names exchanged would exchange their indexes. The visitor was taken by value, so results it
    // keeps in itself stay in this function's copy; a caller that needs them lets the visitor
    // write through a reference, as a lambda capturing by reference does. The index is a position
    // in the struct, so inserting or moving a member changes the index of those after it.
    static_assert(n >= 1 && n <= 48, "extend forEachHook for registries of more hooks");
    // clang-format off

    if constexpr (n == 1) { const auto& [h0] = registry; visitHooks(visit, h0);
    } else if constexpr (n == 2) { const auto& [h0, h1] = registry; visitHooks(visit, h0, h1);
    } else if constexpr (n == 3) { const auto& [h0, h1, h2] = registry; visitHooks(visit, h0, h1, h2);
    } else if constexpr (n == 4) { const auto& [h0, h1, h2, h3] = registry; visitHooks(visit, h0, h1, h2, h3);
    } else if constexpr (n == 5) { const auto& [h0, h1, h2, h3, h4] = registry; visitHooks(visit, h0, h1, h2, h3, h4);
    } else if constexpr (n == 6) { const auto& [h0, h1, h2, h3, h4, h5] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5);
    } else if constexpr (n == 7) { const auto& [h0, h1, h2, h3, h4, h5, h6] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6);
    } else if constexpr (n == 8) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7);
    } else if constexpr (n == 9) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8);
    } else if constexpr (n == 10) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9);
    } else if constexpr (n == 11) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10);
    } else if constexpr (n == 12) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11);
    } else if constexpr (n == 13) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12);
    } else if constexpr (n == 14) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13);
    } else if constexpr (n == 15) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14);
    } else if constexpr (n == 16) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15);
    } else if constexpr (n == 17) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16);
    } else if constexpr (n == 18) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17);
    } else if constexpr (n == 19) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18);
    } else if constexpr (n == 20) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19);
    } else if constexpr (n == 21) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20);
    } else if constexpr (n == 22) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21);
    } else if constexpr (n == 23) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22);
    } else if constexpr (n == 24) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23);
    } else if constexpr (n == 25) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24);
    } else if constexpr (n == 26) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25);
    } else if constexpr (n == 27) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26);
    } else if constexpr (n == 28) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27);
    } else if constexpr (n == 29) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28);
    } else if constexpr (n == 30) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29);
    } else if constexpr (n == 31) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30);
    } else if constexpr (n == 32) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31);
    } else if constexpr (n == 33) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32);
    } else if constexpr (n == 34) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33);
    } else if constexpr (n == 35) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33, h34] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33, h34);
    } else if constexpr (n == 36) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33, h34, h35] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33, h34, h35);
    } else if constexpr (n == 37) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33, h34, h35, h36] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33, h34, h35, h36);
    } else if constexpr (n == 38) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33, h34, h35, h36, h37] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33, h34, h35, h36, h37);
    } else if constexpr (n == 39) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33, h34, h35, h36, h37, h38] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33, h34, h35, h36, h37, h38);
    } else if constexpr (n == 40) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33, h34, h35, h36, h37, h38, h39] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33, h34, h35, h36, h37, h38, h39);
    } else if constexpr (n == 41) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33, h34, h35, h36, h37, h38, h39, h40] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33, h34, h35, h36, h37, h38, h39, h40);
    } else if constexpr (n == 42) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33, h34, h35, h36, h37, h38, h39, h40, h41] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33, h34, h35, h36, h37, h38, h39, h40, h41);
    } else if constexpr (n == 43) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33, h34, h35, h36, h37, h38, h39, h40, h41, h42] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33, h34, h35, h36, h37, h38, h39, h40, h41, h42);
    } else if constexpr (n == 44) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33, h34, h35, h36, h37, h38, h39, h40, h41, h42, h43] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33, h34, h35, h36, h37, h38, h39, h40, h41, h42, h43);
    } else if constexpr (n == 45) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33, h34, h35, h36, h37, h38, h39, h40, h41, h42, h43, h44] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33, h34, h35, h36, h37, h38, h39, h40, h41, h42, h43, h44);
    } else if constexpr (n == 46) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33, h34, h35, h36, h37, h38, h39, h40, h41, h42, h43, h44, h45] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33, h34, h35, h36, h37, h38, h39, h40, h41, h42, h43, h44, h45);
    } else if constexpr (n == 47) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33, h34, h35, h36, h37, h38, h39, h40, h41, h42, h43, h44, h45, h46] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33, h34, h35, h36, h37, h38, h39, h40, h41, h42, h43, h44, h45, h46);
    } else if constexpr (n == 48) { const auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33, h34, h35, h36, h37, h38, h39, h40, h41, h42, h43, h44, h45, h46, h47] = registry; visitHooks(visit, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22, h23, h24, h25, h26, h27, h28, h29, h30, h31, h32, h33, h34, h35, h36, h37, h38, h39, h40, h41, h42, h43, h44, h45, h46, h47);
    }
    // clang-format on
}

}  // namespace testsupport
