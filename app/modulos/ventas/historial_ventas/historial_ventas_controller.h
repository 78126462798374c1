#pragma once

#include "marco/controlador.h"
#include "marco/texto_editable.h"
#include "models/cliente.h"
#include "models/venta_documento.h"

#include <QList>
#include <QPair>
#include <QProperty>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Los documentos marcados para unir, por id, en el orden en que se marcaron.
using DocumentosSeleccionUnir = QList<QPair<qint64, VentaDocumentoResumen>>;

struct OpcionesHistorialVentas {
    // Una instancia que otras pantallas crean solo para timbrar: nunca carga la lista.
    bool embebido = false;
};

// El historial de ventas y cotizaciones: la lista del servidor con, delante, los documentos
// hechos en este equipo que aún no se suben; sus filtros, búsqueda, orden y páginas, y la
// selección de documentos para unir.
class HistorialVentasController : public Controlador {
    Q_OBJECT
public:
    explicit HistorialVentasController(OpcionesHistorialVentas opciones = {});
    ~HistorialVentasController() override;

    void onInit() override;
    void onClose() override;

    const bool embebido;

    QProperty<bool> cargando{false};
    QProperty<QString> filtroTipo;
    QProperty<QString> filtroEstado;
    QProperty<bool> filtroCreditoPendiente{false};
    QProperty<bool> filtroFacturado{false};
    QProperty<bool> vistaCinta{false};
    QProperty<std::optional<Cliente>> clienteFiltro;
    QProperty<QString> textoBusqueda;
    QProperty<bool> hayTextoBusqueda{false};
    TextoEditable txtBusqueda;
    // Se pone al cerrar: lo que llegue después ya no toca nada.
    bool cerrando = false;

    QProperty<QList<VentaDocumentoResumen>> historial;
    QProperty<int> pagina{1};
    QProperty<int> porPagina{50};
    QProperty<bool> ordenarPorFolio{false};
    QProperty<bool> esAdministrador{false};

    QProperty<bool> modoSeleccionUnir{false};
    QProperty<QList<qint64>> idsSeleccionUnir;
    QProperty<DocumentosSeleccionUnir> documentosSeleccionUnir;

    // Mientras se arma la previa de una factura; una segunda petición se ignora.
    bool previaEnCurso = false;

    // Carga, mezcla, ordena y acomoda la página. Una carga pedida mientras `cargando` está
    // puesto (otra carga, o un paso de timbrado que lo tomó) queda pendiente y corre, una
    // sola vez, en cuanto se suelta.
    QCoro::Task<> cargarHistorial();
    // Al volver a la ruta o a la pestaña de ventas: el rol, la primera página y la lista.
    QCoro::Task<> recargarAlEntrarRuta();

    int totalPaginas() const;
    QList<VentaDocumentoResumen> historialPagina() const;

    bool documentoElegibleParaUnir(const VentaDocumentoResumen& renglon) const;
    // El tipo (en mayúsculas) del primer documento marcado; nada sin marcas.
    std::optional<QString> tipoDocumentoUnirActivo() const;

private:
    // Rol de administrador o superadministrador según las capacidades; sin ellas, el rol
    // guardado con la sesión o el del perfil.
    QCoro::Task<bool> esAdministrador_();
    static bool esVentaCreditoUnible_(const VentaDocumentoResumen& renglon);
    static bool esCotizacionAbiertaUnible_(const VentaDocumentoResumen& renglon);
    static bool elegibleConTipo_(const VentaDocumentoResumen& renglon, const std::optional<QString>& tipoActivo);
    void podarSeleccionUnirTrasCarga_();
    void alSoltarCarga_();

    bool recargaPendiente_ = false;
    QPropertyNotifier vigiaCargando_;
};

} // namespace nuvra
