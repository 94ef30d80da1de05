// Stand-in message dispatch: objc_msgSend and its two variants find the implementation for the receiver's
// class and jump to it with every argument register and the stack exactly as the caller left them, so a
// call made through a cast to the method's own signature arrives as if the method had been called
// directly. Only the look-up is C++; the entries are a few instructions of x86_64 assembly.

#include "ObjCRuntime.h"

#include <objc/message.h>

#include <string>

#if !defined(__x86_64__)
#error "the stand-in message dispatch is written for x86_64"
#endif

namespace {

[[noreturn]] void unrecognized(objc_object* receiver, SEL selector) {
    const bool isClass = receiver->isa->isMeta;
    const std::string detail =
        std::string(isClass ? "+[" : "-[") + receiver->isa->name + " " + sel_getName(selector) + "]";
    objcstandin::fatal("objc_msgSend", "unrecognized selector", detail.c_str());
}

} // namespace

// Called by the entries below with all argument registers saved; never returns null.
extern "C" IMP calvaneObjCLookUp(id receiver, SEL selector) {
    objc_object* object = objcstandin::live(receiver, "objc_msgSend");
    IMP implementation = objcstandin::findImplementation(object->isa, selector);
    if (implementation == nullptr) unrecognized(object, selector);
    return implementation;
}

extern "C" IMP calvaneObjCLookUpSuper(objc_super* super, SEL selector) {
    if (super == nullptr) objcstandin::fatal("objc_msgSendSuper", "null objc_super");
    objc_object* object = objcstandin::live(super->receiver, "objc_msgSendSuper");
    objcstandin::liveClass(super->super_class, "objc_msgSendSuper");
    IMP implementation = objcstandin::findImplementation(super->super_class, selector);
    if (implementation == nullptr) unrecognized(object, selector);
    return implementation;
}

#if defined(__CET__)
#define CALVANE_OBJC_ENTRY_MARK "endbr64\n"
#else
#define CALVANE_OBJC_ENTRY_MARK ""
#endif

// SAVE/RESTORE keep the six integer argument registers, %rax (the vector-register count of a variadic
// call) and the eight vector argument registers in a 192-byte frame; the stack stays 16-byte aligned for
// the look-up call. After RESTORE the stack is exactly as on entry, so stack arguments and the return
// address are where the implementation expects them.
#define CALVANE_OBJC_SAVE                                                                                    \
    "pushq %rbp\n"                                                                                           \
    ".cfi_def_cfa_offset 16\n"                                                                               \
    ".cfi_offset %rbp, -16\n"                                                                                \
    "movq %rsp, %rbp\n"                                                                                      \
    ".cfi_def_cfa_register %rbp\n"                                                                           \
    "subq $192, %rsp\n"                                                                                      \
    "movq %rdi, 0(%rsp)\n"                                                                                   \
    "movq %rsi, 8(%rsp)\n"                                                                                   \
    "movq %rdx, 16(%rsp)\n"                                                                                  \
    "movq %rcx, 24(%rsp)\n"                                                                                  \
    "movq %r8, 32(%rsp)\n"                                                                                   \
    "movq %r9, 40(%rsp)\n"                                                                                   \
    "movq %rax, 48(%rsp)\n"                                                                                  \
    "movdqa %xmm0, 64(%rsp)\n"                                                                               \
    "movdqa %xmm1, 80(%rsp)\n"                                                                               \
    "movdqa %xmm2, 96(%rsp)\n"                                                                               \
    "movdqa %xmm3, 112(%rsp)\n"                                                                              \
    "movdqa %xmm4, 128(%rsp)\n"                                                                              \
    "movdqa %xmm5, 144(%rsp)\n"                                                                              \
    "movdqa %xmm6, 160(%rsp)\n"                                                                              \
    "movdqa %xmm7, 176(%rsp)\n"

#define CALVANE_OBJC_RESTORE_AND_JUMP                                                                        \
    "movq %rax, %r11\n"                                                                                      \
    "movq 0(%rsp), %rdi\n"                                                                                   \
    "movq 8(%rsp), %rsi\n"                                                                                   \
    "movq 16(%rsp), %rdx\n"                                                                                  \
    "movq 24(%rsp), %rcx\n"                                                                                  \
    "movq 32(%rsp), %r8\n"                                                                                   \
    "movq 40(%rsp), %r9\n"                                                                                   \
    "movq 48(%rsp), %rax\n"                                                                                  \
    "movdqa 64(%rsp), %xmm0\n"                                                                               \
    "movdqa 80(%rsp), %xmm1\n"                                                                               \
    "movdqa 96(%rsp), %xmm2\n"                                                                               \
    "movdqa 112(%rsp), %xmm3\n"                                                                              \
    "movdqa 128(%rsp), %xmm4\n"                                                                              \
    "movdqa 144(%rsp), %xmm5\n"                                                                              \
    "movdqa 160(%rsp), %xmm6\n"                                                                              \
    "movdqa 176(%rsp), %xmm7\n"                                                                              \
    "leave\n"                                                                                                \
    ".cfi_def_cfa %rsp, 8\n"                                                                                 \
    ".cfi_restore %rbp\n"

#define CALVANE_OBJC_BEGIN(name)                                                                             \
    ".globl " #name "\n"                                                                                     \
    ".hidden " #name "\n"                                                                                    \
    ".type " #name ", @function\n"                                                                           \
    ".p2align 4\n" #name ":\n"                                                                               \
    ".cfi_startproc\n" CALVANE_OBJC_ENTRY_MARK

#define CALVANE_OBJC_END(name)                                                                               \
    ".cfi_endproc\n"                                                                                         \
    ".size " #name ", .-" #name "\n"

// One instruction a line, as assembly is read.
// clang-format off
asm(".pushsection .text\n"

    // objc_msgSend (receiver %rdi, selector %rsi, ...). A nil receiver returns zero in %rax, %rdx, %xmm0
    // and %xmm1 and calls nothing.
    CALVANE_OBJC_BEGIN(objc_msgSend)
    "testq %rdi, %rdi\n"
    "je 1f\n"
    CALVANE_OBJC_SAVE
    "call calvaneObjCLookUp@PLT\n"
    CALVANE_OBJC_RESTORE_AND_JUMP
    "jmp *%r11\n"
    "1:\n"
    "xorl %eax, %eax\n"
    "xorl %edx, %edx\n"
    "xorps %xmm0, %xmm0\n"
    "xorps %xmm1, %xmm1\n"
    "ret\n"
    CALVANE_OBJC_END(objc_msgSend)

    // objc_msgSend_stret (result %rdi, receiver %rsi, selector %rdx, ...). A nil receiver leaves the result
    // untouched.
    CALVANE_OBJC_BEGIN(objc_msgSend_stret)
    "testq %rsi, %rsi\n"
    "je 2f\n"
    CALVANE_OBJC_SAVE
    "movq %rsi, %rdi\n"
    "movq %rdx, %rsi\n"
    "call calvaneObjCLookUp@PLT\n"
    CALVANE_OBJC_RESTORE_AND_JUMP
    "jmp *%r11\n"
    "2:\n"
    "movq %rdi, %rax\n"
    "ret\n"
    CALVANE_OBJC_END(objc_msgSend_stret)

    // objc_msgSendSuper (objc_super* %rdi, selector %rsi, ...): the implementation receives the receiver.
    CALVANE_OBJC_BEGIN(objc_msgSendSuper)
    CALVANE_OBJC_SAVE
    "call calvaneObjCLookUpSuper@PLT\n"
    CALVANE_OBJC_RESTORE_AND_JUMP
    "movq (%rdi), %rdi\n"
    "jmp *%r11\n"
    CALVANE_OBJC_END(objc_msgSendSuper)

    ".popsection\n");
// clang-format on
