#pragma once

#include "CView.h"
#include "IDependency.h"
#include "ToolkitTypes.h"

#include <string>

// A message in the common look, optionally with YES and NO buttons. With an answer identifier YES
// hides it and tells the dependents that identifier, NO hides it and tells them kAnswerNo, other clicks
// are swallowed; a plain message (no identifier) is hidden by any left click, which tells kAnswerNo.
// Identifiers are compared by address. Inside another view (the save dialogue) an answered box stays
// there hidden; as the frame's modal view it gives the slot up. [ui-thread]
class cMessageDialogue : public CView, public IDependency {
public:
    static const IdStringPtr kAnswerYes;
    static const IdStringPtr kAnswerNo;

    // answer: null for a plain message. dependent (may be null) is told the answer.
    cMessageDialogue(const CRect& size, const char* message, IdStringPtr answer,
                     CBaseObject* dependent = nullptr);
    ~cMessageDialogue() override;

    const std::string& getMessage() const { return message; }
    IdStringPtr getAnswerId() const { return answer; }
    bool isAnswered() const { return answered; }
    CRect getBox() const;
    // Where YES and NO are for the current size (empty without an answer identifier).
    CRect getYesRect() const;
    CRect getNoRect() const;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    const char* getClassName() const override { return "cMessageDialogue"; }

private:
    void close(IdStringPtr told);

    std::string message;
    IdStringPtr answer;
    bool answered = false;
    CRect yesRect;
    CRect noRect;
};
