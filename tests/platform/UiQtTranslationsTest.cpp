// Qt's standard buttons read Korean, as the program installs Qt's translation at its start.

#include "platform/ui/Modal.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace platform::ui;
using namespace Qt::StringLiterals;

// A message box as the cashier meets it (no script), and the one-line input box of the access code.
TEST(UiQtTranslations, StandardButtonsReadKorean)
{
    QStringList shown;
    QTimer::singleShot(0, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons())
            shown << b->text();
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_EQ(messageBox(u"* 계속할까요 ?"_s, {}, MessageKind::OkCancel), Answer::Cancel);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{u"취소"_s, u"확인"_s}));

    QInputDialog input;
    input.setInputMode(QInputDialog::TextInput);
    input.setLabelText(u"접근코드"_s);
    QStringList inInput;
    ModalScript script;
    script.onNextDialog([&inInput](QDialog& dialog) {
        const auto* buttons = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        inInput << buttons->button(QDialogButtonBox::Ok)->text() << buttons->button(QDialogButtonBox::Cancel)->text();
    });
    showModal(input);
    EXPECT_EQ(inInput, (QStringList{u"확인"_s, u"취소"_s}));
}
