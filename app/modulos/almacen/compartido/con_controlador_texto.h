#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QLineEdit;

namespace nuvra {

// El contenido de un diálogo con un campo de texto: hace un solo campo con el texto
// inicial, se lo da al constructor del contenido y lo suelta junto con el diálogo.
class ConControladorTexto : public QWidget {
    Q_OBJECT
public:
    using Constructor = std::function<QWidget*(QWidget* contexto, QLineEdit* campo)>;

    ConControladorTexto(const QString& inicial, Constructor construir, QWidget* parent = nullptr);

    QLineEdit* campo() const { return campo_; }

private:
    QLineEdit* campo_ = nullptr;
};

} // namespace nuvra
