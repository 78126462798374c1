#pragma once

#include <QWidget>

class QRadioButton;

namespace nuvra {

// La elección del lector de códigos de este equipo (cámara o láser de terminal). Se
// guarda solo en el equipo, en las preferencias.
class SelectorLectorCodigo : public QWidget {
    Q_OBJECT
public:
    explicit SelectorLectorCodigo(QWidget* parent = nullptr);

private:
    void marcar(const QString& guardado);

    QRadioButton* camara_ = nullptr;
    QRadioButton* pda_ = nullptr;
};

} // namespace nuvra
