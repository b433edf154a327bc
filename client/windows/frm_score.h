// The score table of all kingdoms (View > Scores): yellow headings and a cyan line per kingdom on dark
// blue, the highest score first, each kingdom with its place in the kingdom table.
#pragma once

#include <QDialog>
#include <QWidget>

#include <vector>

#include "core/rules/scores.h"

namespace skar::client {

class ClientSession;

// The panel the table is drawn on.
class ScorePanel : public QWidget {
    Q_OBJECT

  public:
    ScorePanel(std::vector<KingdomScore> scores, QWidget* parent);
    const std::vector<KingdomScore>& Scores() const { return scores_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int LineHeight() const;
    std::vector<KingdomScore> scores_;
};

class frmScore : public QDialog {
    Q_OBJECT

  public:
    explicit frmScore(ClientSession& client, QWidget* parent = nullptr);
    ScorePanel* picScore() const { return picScore_; }

  private:
    ScorePanel* picScore_ = nullptr;
};

// A score as the table writes it: "#,##0".
QString ScoreText(int64_t score);

}  // namespace skar::client
