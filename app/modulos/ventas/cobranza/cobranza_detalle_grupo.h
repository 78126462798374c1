#pragma once

#include "models/cinta_cxc.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Un renglón de la hoja de detalle de un subgrupo: monto con signo ("+ 1,250.50") y etiqueta.
struct FilaCintaDetalle {
    QString monto;
    QString etiqueta;
    // La raya de suma bajo el monto del último renglón.
    bool subrayar = false;
    bool total = false;
};

// Los renglones del subgrupo en su orden y al final el total ("Total " o "Subtotal " con el
// nombre); sin renglones, nada.
QList<FilaCintaDetalle> filasCintaDetalle(const CintaCxcGrupo& grupo);

// La hoja de detalle a pantalla completa, titulada con el nombre del subgrupo: contesta
// "abonar", "cerrar" o vacío si se cierra de otro modo.
QCoro::Task<QString> mostrarHojaDetalleGrupoCxc(CintaCxcGrupo grupo, QWidget* contexto);

// El cuerpo de la hoja de detalle de un subgrupo: "Sin renglones", o una fila por renglón
// con su monto en una celda de 88 px en letra de ancho fijo y la fila del total. Se pinta
// entera en un solo widget: solo cuesta lo que se ve.
class DetalleGrupoCxcVista : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnchoMonto = 88;
    static constexpr int kSangria = 20;
    static constexpr int kAltoFila = 18;
    static constexpr int kAltoTotal = 22;

    explicit DetalleGrupoCxcVista(const CintaCxcGrupo& grupo, QWidget* parent = nullptr);

    const QList<FilaCintaDetalle>& filas() const { return filas_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    QList<FilaCintaDetalle> filas_;
};

} // namespace nuvra
