#pragma once

#include "models/crm_models.h"
#include "models/venta_documento.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace nuvra {

// Un renglón de las listas del expediente, ya con sus textos: una tarjeta o, en los servicios,
// el encabezado de una sucursal.
struct FilaExpediente {
    enum Tipo { tarjeta, encabezado, compacta };
    Tipo tipo = tarjeta;
    QString icono;
    QString titulo;
    // Cada renglón del subtítulo, en su orden.
    QStringList subtitulo;
    // El tipo de hoja cuya píldora va sobre el título (solo servicios).
    QString tipoHoja;
    // A la derecha: el monto en negrita (abonos) o el conteo (encabezados).
    QString derecha;
    bool chevron = false;
    bool menu = false;
    // El índice del elemento en su lista del controlador; -1 en un encabezado.
    int indice = -1;
};

QList<FilaExpediente> filasVentasExpediente(const QList<VentaDocumentoResumen>& ventas);
QList<FilaExpediente> filasSeguimientosExpediente(const QList<CrmActividad>& actividades);
QList<FilaExpediente> filasAgendaExpediente(const QList<CrmAgendaItem>& agenda);
// Agrupadas por sucursal en el orden de su primera hoja; sin sucursal (o con id menor a 1)
// van juntas en "Sin sucursal".
QList<FilaExpediente> filasServiciosExpediente(const QList<CrmServicio>& servicios);
QList<FilaExpediente> filasAbonosExpediente(const QList<VentaAbonoHistorial>& abonos);

// "3/3/2025 12:05 a. m." y, según el caso, " · Cancelada" o " · Vencida", el destino y las notas.
QStringList subtituloCitaExpediente(const CrmAgendaItem& cita);

// Las entradas del menú de una cita, en su orden.
enum class AccionCitaExpediente { editar, comoLlegar, completar, cancelar, eliminar };
QList<AccionCitaExpediente> accionesCitaExpediente(const CrmAgendaItem& cita);
QString etiquetaAccionCitaExpediente(AccionCitaExpediente accion);

} // namespace nuvra
