#pragma once

#include "models/clave_sat_item.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;

namespace nuvra {

// Lista desplegable sobre un catálogo SAT corto (uso CFDI, régimen fiscal). Solo informa
// la clave que el usuario elige; cambiar el valor desde el código no la informa.
class CmbClaveSat : public QWidget {
    Q_OBJECT
public:
    CmbClaveSat(const QString& valor, QList<ClaveSatItem> items, const QString& titulo,
                const QString& textoVacio, std::function<void(const QString&)> alCambiar,
                bool habilitado = true, QWidget* parent = nullptr);

    // Vuelve a dibujarse con otro valor y otra lista (la del formulario).
    void actualizar(const QString& valor, QList<ClaveSatItem> items);
    void setHabilitado(bool habilitado);
    QString valorSeleccionado() const;
    QComboBox* combo() const { return combo_; }

private:
    QString textoVacio_;
    std::function<void(const QString&)> alCambiar_;
    QComboBox* combo_ = nullptr;
};

} // namespace nuvra
