#pragma once

#include "core/ui/dialogo_kit.h"
#include "geovia/src/maps/geodesia.h"
#include "marco/json/json.h"

#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

class QLabel;

namespace nuvra {

class MapaTrayectoDia;

// La espera mientras llega el trayecto de un día: un indicador al centro que ni un toque fuera
// ni Esc cierran. Se cierra con el asa que devuelve abrir, y solo ese diálogo: si otro quedó
// encima, sigue abierto.
class EsperaTrayectoDia : public DialogoKit {
    Q_OBJECT
public:
    explicit EsperaTrayectoDia(QWidget* ventana);

    // Abre la espera sobre la ventana de `contexto`; nada sin ventana.
    static QPointer<EsperaTrayectoDia> abrir(QWidget* contexto);
    static void cerrar(const QPointer<EsperaTrayectoDia>& asa);

    void reject() override {}

protected:
    void paintEvent(QPaintEvent*) override;
};

// "Ya generaste este reporte…": contesta "cancelar", "mostrar" o "generar"; vacío si se cierra
// de otro modo.
QCoro::Task<QString> preguntarReporteRecorridosRepetido(QWidget* contexto, QString etiqueta);

// El trayecto de un día en grande: encabezado con la cruz, cifras, el mapa (o el aviso de que no
// hay trayecto) y la leyenda. Ocupa 96 % × 92 % de la ventana, a 8 px de sus orillas como mínimo;
// un toque fuera lo cierra.
class DialogoMapaDia : public DialogoKit {
    Q_OBJECT
public:
    DialogoMapaDia(QWidget* ventana, const QString& dia, const Json& registro, const Json& diaLista);

    static QCoro::Task<> mostrar(QWidget* contexto, QString dia, Json registro, Json diaLista);

    QWidget* tarjeta() const { return tarjeta_; }
    MapaTrayectoDia* mapa() const { return mapa_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    QWidget* tarjeta_ = nullptr;
    MapaTrayectoDia* mapa_ = nullptr;
};

} // namespace nuvra
