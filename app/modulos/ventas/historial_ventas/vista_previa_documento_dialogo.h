#pragma once

#include "core/ui/dialogo_tarjeta.h"
#include "models/venta_documento.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace nuvra {

using CargadorTicketPrevia = std::function<QCoro::Task<VentaTicket>()>;

// Las líneas del documento en la vista previa; cada foto se pide al dibujar su renglón.
class ModeloLineasPrevia : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { rolSku = Qt::UserRole + 1, rolCantidadPrecio, rolImporte, rolImagen, rolSinFoto, rolFotoFallida };

    explicit ModeloLineasPrevia(QList<VentaLinea> lineas, QObject* parent = nullptr);

    int rowCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol) const override;

private:
    QCoro::Task<> cargarFoto_(QString url);

    QList<VentaLinea> lineas_;
    mutable QHash<QString, QImage> fotos_;
    mutable QSet<QString> pedidas_;
    QSet<QString> fallidas_;
};

// "" sin fecha; si no, dd/mm/aaaa y la hora con "a. m." / "p. m.", en hora local.
QString fmtFechaVistaPrevia(const std::optional<QDateTime>& fecha);

// El cuerpo de la vista previa: lo que el renglón del historial ya sabe (identidad, estados,
// descripción) al momento, y el documento completo (notas, renglones, totales, aviso de
// factura parcial y abonos) en cuanto llega.
class VistaPreviaCuerpo : public QWidget {
    Q_OBJECT
public:
    VistaPreviaCuerpo(VentaDocumentoResumen fila, CargadorTicketPrevia cargador, QWidget* parent = nullptr);

    const std::optional<VentaTicket>& ticket() const { return ticket_; }
    bool cargando() const { return cargando_; }
    bool conError() const { return static_cast<bool>(error_); }

    // (Re)carga el documento; un documento ya cargado sigue a la vista mientras tanto.
    QCoro::Task<> cargar();

private:
    void redibujar_();

    VentaDocumentoResumen fila_;
    CargadorTicketPrevia cargador_;
    std::optional<VentaTicket> ticket_;
    std::exception_ptr error_;
    bool cargando_ = true;
    QVBoxLayout* columna_ = nullptr;
};

// La vista previa de un documento del historial: en ventanas de más de 767 px, un diálogo de
// 640 de ancho que se cierra tocando fuera; en las angostas, una página a pantalla completa.
class VistaPreviaDocumentoDialogo : public DialogoTarjeta {
    Q_OBJECT
public:
    VistaPreviaDocumentoDialogo(QWidget* ventana, const QString& titulo, VentaDocumentoResumen fila,
                                CargadorTicketPrevia cargador);

    // "Cotización " o "Venta " y la referencia del renglón.
    static QString tituloPara(const VentaDocumentoResumen& fila);
    static bool usaDialogo(int anchoVentana) { return anchoVentana > 767; }
    // El 90 % del alto de la ventana, entre 480 y 820.
    static int altoDialogo(int altoVentana);

    // Termina cuando se cierra la vista previa.
    static QCoro::Task<> mostrar(CargadorTicketPrevia cargador, QWidget* context, VentaDocumentoResumen fila);
};

} // namespace nuvra
