#pragma once

#include "marco/controlador.h"
#include "marco/texto_editable.h"
#include "models/cliente.h"
#include "models/venta_documento.h"
#include "modulos/clientes/dialogo_rango_fechas_reporte.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class ApiClienteService;

struct OpcionesCobranzaLista {
    // La galería de pantallas arma el controlador con datos de muestra, sin cargar.
    bool cargarAlIniciar = true;
};

// La lista de deudores: lo que contestó el resumen (o el ranking de cobro) en el orden del
// servidor, lo que deja ver la búsqueda y el total por recuperar de lo que se ve. Desde un
// renglón se abre la caja, la cinta, el recordatorio por WhatsApp o el estado de cuenta; al
// volver de la caja o de la cinta la lista se recarga.
class CobranzaListaController : public Controlador {
    Q_OBJECT
public:
    explicit CobranzaListaController(OpcionesCobranzaLista opciones = {});
    ~CobranzaListaController() override;

    void onInit() override;
    void onClose() override;

    // --- Estado ---
    // Mientras se lee la lista o el texto de un recordatorio; solo cambia lo que se pinta.
    QProperty<bool> cargando{false};
    // Mientras se arma la relación de deudas o un estado de cuenta: uno a la vez.
    QProperty<bool> generandoPdf{false};
    QProperty<QList<ClienteCxcResumen>> clientes;
    QProperty<QList<ClienteCxcResumen>> clientesFiltrados;
    QProperty<QString> busqueda;
    QProperty<bool> modoRanking{false};
    TextoEditable busquedaCtrl;

    QCoro::Task<> cargarResumenCxc();
    void aplicarFiltro();
    QCoro::Task<> alternarModoRanking();
    double deudaTotalCartera() const;

    QCoro::Task<> irAAbonar(std::optional<qint64> idCliente = std::nullopt);
    QCoro::Task<> irACinta(ClienteCxcResumen fila);
    QCoro::Task<> abrirBorradorWhatsApp(ClienteCxcResumen fila);
    QCoro::Task<> generarEstadoCuentaPdf(ClienteCxcResumen fila);
    QCoro::Task<> generarRelacionDeudasPdf();
    QCoro::Task<> abrirAgregarDeuda(QWidget* context);
    // El panel de cargos automáticos se abre sin esperarlo y sin recargar al volver.
    void abrirCargosAuto();

    // Lo que abre otras pantallas y diálogos; las pruebas lo cambian por respuestas fijas.
    // Abre la ruta y termina cuando se cierra.
    std::function<QCoro::Task<>(QString ruta, QVariant argumentos)> abrirRutaYEsperar;
    std::function<void(QString ruta)> abrirRuta;
    std::function<QCoro::Task<std::optional<RangoFechasReporte>>(QWidget* contexto, QString titulo)>
        pedirPeriodo;
    std::function<QCoro::Task<std::optional<Cliente>>(QWidget* contexto)> elegirCliente;
    // Dónde se abren los diálogos; sin ventana no se pregunta nada.
    std::function<QWidget*()> contextoDialogos;

private:
    void alCambiarBusqueda_();
    QCoro::Task<> abrirYRecargar_(QString ruta, QVariant argumentos);

    ApiClienteService& apiCliente_;
    OpcionesCobranzaLista opciones_;
    quint64 cargaVigente_ = 0;
    int ocupados_ = 0;
};

} // namespace nuvra
