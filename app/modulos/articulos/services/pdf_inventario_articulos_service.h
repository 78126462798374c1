#pragma once

#include "core/pdf/documento_pdf.h"
#include "marco/controlador.h"
#include "marco/json/json_fwd.h"
#include "models/articulo_lista_item.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class AppSettingsService;

// Qué columnas opcionales lleva el reporte del inventario. Es un valor.
struct InventarioPdfColumnasOpciones {
    bool incluirFoto = true;
    bool incluirSku = true;
    bool incluirDescripcion = true;
    bool incluirDepartamento = true;
    bool incluirCosto = true;
    bool incluirPrecio = true;
    bool incluirStock = true;

    // Todas las columnas; una sola constante para todo el programa.
    static const InventarioPdfColumnasOpciones& porDefecto();

    // Las siete claves en este orden, con valores booleanos.
    Json toJson() const;
    // Un objeto vacío (o lo que no sea objeto) da el valor por omisión; una clave que falta o
    // que no trae un booleano cuenta como verdadera.
    static InventarioPdfColumnasOpciones fromJson(const Json& j);

    // Lo que se cambia se pasa por nombre: o.copyWith({.incluirCosto = false}).
    struct Cambios {
        std::optional<bool> incluirFoto{};
        std::optional<bool> incluirSku{};
        std::optional<bool> incluirDescripcion{};
        std::optional<bool> incluirDepartamento{};
        std::optional<bool> incluirCosto{};
        std::optional<bool> incluirPrecio{};
        std::optional<bool> incluirStock{};
    };
    InventarioPdfColumnasOpciones copyWith(const Cambios& cambios) const;

    bool operator==(const InventarioPdfColumnasOpciones&) const = default;
};

// El inventario en hoja carta: el encabezado de la empresa en cada página, la tabla con las
// columnas elegidas y el pie con la fecha de elaboración y "Página n de m". El arranque
// registra uno con los ajustes y vive lo que el proceso.
class PdfInventarioArticulosService : public Servicio {
    Q_OBJECT
public:
    explicit PdfInventarioArticulosService(AppSettingsService& settings);

    // Bajo "Generando PDF…": arma el PDF, lo escribe en la carpeta temporal como
    // "inventario_<aaaammdd>.pdf" (el del mismo día se reemplaza) y lo abre en el visor. Un
    // visor que no lo abre da "No se pudo abrir el PDF"; los fallos llegan a quien llama.
    QCoro::Task<> generarYAbrir(QList<ArticuloListaItem> articulos, InventarioPdfColumnasOpciones opciones);
    // Las fotos se bajan solo con la columna de fotos (ajuste y casilla), una tras otra; el
    // documento se acomoda y se pinta fuera del hilo de la interfaz.
    QCoro::Task<QByteArray> generarPdfBytes(QList<ArticuloListaItem> articulos,
                                            InventarioPdfColumnasOpciones opciones);

    // Lo que sale en el encabezado, leído de los ajustes en el hilo de la interfaz.
    struct Empresa {
        QString nombre;
        QString direccion;
        QString telefono;
        QString email;
        QString web;
    };
    Empresa empresa() const;

    // El documento sin pintar: las fotos van por la posición del artículo en la lista.
    static DocumentoPdf documento(const QList<ArticuloListaItem>& articulos,
                                  const InventarioPdfColumnasOpciones& opciones, bool conFotos,
                                  const QHash<int, QImage>& fotos, const Empresa& empresa,
                                  const std::optional<QImage>& logo, const QDateTime& momento,
                                  const TemaPdf& tema);

    static QString nombreArchivo(const QDate& dia);
    // La ruta del último PDF escrito (la ven las pruebas).
    QString ultimoArchivo() const { return ultimoArchivo_; }

private:
    QCoro::Task<> generarYAbrirSinOverlay_(QList<ArticuloListaItem> articulos, InventarioPdfColumnasOpciones opciones);
    AppSettingsService& settings_;
    QString ultimoArchivo_;
};

} // namespace nuvra
