#pragma once

#include "marco/json/json.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace nuvra {

class AppBarAccionPrincipal;
class AppCapacidades;
class FlotaController;

// Un chip de la pantalla de flota; la etiqueta es también su identidad.
struct FlotaTab {
    QString etiqueta;
    QString icono;
    // Clave fija del chip para su objectName.
    QString clave;
};

// "/flota": la barra con "Actualizar" (y "Unidad" en el chip de unidades para quien las
// administra), los chips que el usuario puede usar y debajo el cuerpo del chip elegido.
class FlotaPantalla : public QWidget {
    Q_OBJECT
public:
    explicit FlotaPantalla(QWidget* parent = nullptr);

    // Los chips, siempre en este orden; los que el usuario no puede usar no están.
    static QList<FlotaTab> tabsPara(const AppCapacidades& caps, bool puedeHoja);

    const QList<FlotaTab>& tabs() const { return tabs_; }
    // El chip que se ve: indiceTab acotado a los chips que hay.
    int indiceVisible() const;
    QWidget* cuerpoVisible() const;

    // El formulario de una unidad (sin registro, una nueva); termina al cerrarse y, si se
    // guardó, cuando acaba de guardarse.
    QCoro::Task<> dialogUnidad(std::optional<Json> u = std::nullopt);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void armarSinPermisos_();
    void ajustarFilaChips_();
    void aplicarIndice_();
    QWidget* cuerpoSegunTab_(const QString& etiqueta);

    FlotaController& c_;
    QList<FlotaTab> tabs_;
    QList<QPushButton*> chips_;
    QList<QWidget*> cuerpos_;
    QStackedWidget* pila_ = nullptr;
    QScrollArea* deslizable_ = nullptr;
    QWidget* filaChips_ = nullptr;
    AppBarAccionPrincipal* nuevaUnidad_ = nullptr;
};

} // namespace nuvra
