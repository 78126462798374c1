#pragma once

#include "core/ui/dialogo_kit.h"
#include "models/cinta_cxc.h"
#include "models/venta_documento.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QFrame;

namespace nuvra {

// Una fila de la hoja de un chip: el encabezado, un divisor o una entrada que actúa.
struct EntradaHojaCinta {
    enum class Tipo { encabezado, divisor, accion };
    enum class Accion { ninguna, editarNombre, eliminar, editarVenta, verPdf, enviarCorreo, previaFactura, timbrarAhora, liberarRenglones, facturar, fusionar, cargoAuto, crearCargoAuto };
    Tipo tipo = Tipo::accion;
    Accion accion = Accion::ninguna;
    QString icono{};
    QString titulo{};
    QString subtitulo{};
    // A la derecha del encabezado.
    QString derecha{};
    bool habilitada = true;
    bool colorError = false;
    // El cargo automático cuya hoja abre la entrada.
    std::optional<qint64> idCargo{};
};

// Las filas de la hoja de un subgrupo y de la de un chip de venta.
QList<EntradaHojaCinta> entradasHojaSubgrupoCinta(const CintaCxcGrupo& grupo);
// `fusionable`: la venta no tiene abonos ni CFDI y puede fusionarse.
QList<EntradaHojaCinta> entradasHojaVentaCinta(const VentaDocumentoResumen& venta, bool fusionable = false);
// Las filas de facturar y fusionar de la hoja de un subgrupo ("Descuentos" no tiene).
QList<EntradaHojaCinta> entradasFacturarFusionarSubgrupoCinta(const CintaCxcGrupo& grupo);
// La hoja de un renglón facturado (su PDF y correo) o reservado (previa, timbrar, liberar).
QList<EntradaHojaCinta> entradasHojaRenglonFacturadoCinta(const CintaCxcMovimiento& linea, const QString& mensaje);

// Los renglones de cargos automáticos del menú de un subgrupo, tras su divisor; nada para
// "Descuentos".
QList<EntradaHojaCinta> entradasCargoAutoHojaSubgrupoCinta(const std::optional<CintaCxcCliente>& cinta,
                                                           const CintaCxcGrupo& grupo);

// La hoja que sube desde abajo con su asa y sus filas; cierra con la acción elegida.
class HojaChipCinta : public DialogoKit {
    Q_OBJECT
public:
    HojaChipCinta(QWidget* ventana, const QList<EntradaHojaCinta>& entradas);
    // La misma hoja con un contenido propio, que la cierra con cerrarCon; el panel no pasa de
    // esa fracción del alto de la ventana.
    HojaChipCinta(QWidget* ventana, QWidget* contenido, double fraccionAltoMaximo);

    static QCoro::Task<EntradaHojaCinta::Accion> mostrar(QList<EntradaHojaCinta> entradas, QWidget* contexto);
    // La entrada elegida entera (con su cargo), o nada al cerrar.
    static QCoro::Task<std::optional<EntradaHojaCinta>> elegir(QList<EntradaHojaCinta> entradas,
                                                               QWidget* contexto);

protected:
    void paintEvent(QPaintEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void armarPanel_(QWidget* contenido);

    QFrame* panel_ = nullptr;
    // 0: sin tope propio (la hoja de filas pone el suyo).
    double fraccionAltoMaximo_ = 0;
};

// La página para nombrar un subgrupo: el nombre recortado, o nada al cancelar o en blanco.
QCoro::Task<std::optional<QString>> pedirNombreSubgrupoCinta(QString titulo, QString valorInicial,
                                                             QWidget* contexto = nullptr);

} // namespace nuvra
