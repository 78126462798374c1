#pragma once

#include "models/config_ia.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <utility>

class QVBoxLayout;

namespace nuvra {

class IaConfigController;
struct ProveedorIaEdicion;

// "Inteligencia artificial": una tarjeta por proveedor (llave, modelo, prueba y cuota), el
// orden de respaldo arrastrando por el asa, el OCR local, el tiempo por motor y "Guardar".
class IaConfigPantalla : public QWidget {
    Q_OBJECT
public:
    explicit IaConfigPantalla(QWidget* parent = nullptr);

    // Lo que muestran las tarjetas.
    static QString nombreProveedor(const QString& id);
    static std::pair<QString, QColor> chipEstado(const QString& estado);
    static QColor colorBarra(double fraccionUsada);
    // "Última prueba: OK (dd/MM h:mm a. m.)"; vacío sin prueba guardada.
    static QString textoUltimaPrueba(const ConfigIaProveedor& p);
    // La ayuda y la pista de cuota del modelo tecleado.
    static std::pair<QString, QString> ayudaModelo(const ConfigIaProveedor& p, const QString& tecleado);

    // El hueco entre tarjetas bajo una altura de la columna (0 arriba de la primera).
    int huecoEn(int y) const;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void reconstruirTarjetas_();

    IaConfigController& c_;
    QVBoxLayout* colTarjetas_ = nullptr;
    QWidget* columna_ = nullptr;
    int arrastrando_ = -1;
};

} // namespace nuvra
