#pragma once

#include <QPlainTextEdit>
#include <functional>

namespace nuvra {

// Área de texto que crece sin límite con su contenido y nunca baja de sus líneas mínimas.
// Enter inserta un renglón. Un toque fuera del campo corre la acción dada (normalmente,
// soltar el foco).
class AppTextFieldExpandible : public QPlainTextEdit {
    Q_OBJECT
public:
    AppTextFieldExpandible(const QString& nombre, int lineasMinimas = 1, bool soloLectura = false,
                           std::function<void()> alTocarFuera = {}, QWidget* parent = nullptr);

    int lineasMinimas() const { return lineasMinimas_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void ajustarAlto();

    int lineasMinimas_;
    std::function<void()> alTocarFuera_;
};

} // namespace nuvra
