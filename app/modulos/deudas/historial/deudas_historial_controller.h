#pragma once

#include "marco/controlador.h"
#include "marco/texto_editable.h"
#include "models/cuenta_cxp.h"
#include "modulos/deudas/historial/lista_historial.h"

#include <QList>
#include <QPointer>
#include <QProperty>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class QTimer;

namespace nuvra {

class ApiCuentasCxpService;

QList<GrupoDiaHistorial<EventoHistorialCxp>> agruparHistorialPorDia(const QList<EventoHistorialCxp>& eventos);
// La línea de un evento de deudas: textos, monto, color (crecer la deuda es rojo) e icono.
LineaHistorial lineaHistorialCxp(const EventoHistorialCxp& e);

// El historial de "Lo que debo": la clase y la búsqueda (que espera 400 ms a que se deje de
// escribir), paginado por cursor.
class DeudasHistorialController : public Controlador {
    Q_OBJECT
public:
    explicit DeudasHistorialController(bool cargarAlIniciar = true);
    ~DeudasHistorialController() override;

    void onInit() override;
    void onClose() override;

    EstadoHistorial<EventoHistorialCxp> estado;
    QProperty<ClaseHistorialCxp> clase{ClaseHistorialCxp::todo};
    TextoEditable busqueda;

    QCoro::Task<> cargar();
    QCoro::Task<> cargarMas();
    void cambiarClase(ClaseHistorialCxp nueva);
    // El texto no se usa: la carga lee el campo cuando corre.
    void alEscribirBusqueda(const QString& texto);
    QCoro::Task<> abrirCinta(EventoHistorialCxp evento);
    void abrirComprobante(const ComprobanteCxp& comprobante);

    // El creado (el registro perezoso no cuenta hasta que alguien lo busca); nullptr sin él.
    static DeudasHistorialController* creado();

    // La espera de la búsqueda; las pruebas la acortan.
    int esperaBusquedaMs = 400;

private:
    PedirPaginaHistorial<PaginaHistorialCxp> pedir_();

    bool cargarAlIniciar_ = true;
    ApiCuentasCxpService& api_;
    QPointer<QTimer> temporizador_;
};

} // namespace nuvra
