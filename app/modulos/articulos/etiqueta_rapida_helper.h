#pragma once

#include "models/etiqueta.h"
#include "models/grupo_etiqueta.h"
#include "models/subgrupo.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class ApiGrupoEtiquetaService;
class ApiSubGrupoService;

// Cómo pregunta y avisa la creación al vuelo de una etiqueta. Sin `pedirNombre` se abre la
// página "Nueva etiqueta en …" sobre `context`; sin `avisar` se usa el aviso del programa.
struct OpcionesEtiquetaRapida {
    std::function<QCoro::Task<std::optional<QString>>(QString nombreGrupo)> pedirNombre;
    std::function<void(QString titulo, QString mensaje)> avisar;
    QWidget* context = nullptr;
};

// La clave del alta rápida de ese nombre en ese lugar (los ids que la ubican); la del intento
// anterior mientras no se sepa si llegó al servidor.
QString idempotencyKeyGrupoEtiquetaRapida(const QString& nombre, const QString& donde);
QString idempotencyKeySubGrupoRapido(const QString& nombre, const QString& donde);
QString idempotencyKeyEtiquetaRapida(const QString& nombre, const QString& donde);

// Pide el nombre, crea la etiqueta en el grupo (y en el subgrupo si su id es 1 o más) y
// avisa el resultado. Nada si el grupo no tiene id, si se cancela o si falla; quien llama
// recarga sus listas y elige la etiqueta nueva.
QCoro::Task<std::optional<Etiqueta>>
solicitarYCrearEtiquetaRapida(ApiGrupoEtiquetaService& api, GrupoEtiqueta grupo,
                              std::optional<qint64> idSubGrupo = std::nullopt,
                              OpcionesEtiquetaRapida opciones = {});

// Un grupo de etiquetas nuevo en los niveles dados (sin ninguno, un grupo global).
QCoro::Task<std::optional<GrupoEtiqueta>>
solicitarYCrearGrupoEtiquetaRapida(ApiGrupoEtiquetaService& api, std::optional<qint64> idDepartamento,
                                   std::optional<qint64> idCategoriaArticulo,
                                   std::optional<qint64> idSubCategoriaArticulo, QWidget* context = nullptr);

// Un subgrupo nuevo del grupo; nada, sin diálogo ni aviso, si el grupo no tiene id.
QCoro::Task<std::optional<SubGrupo>> solicitarYCrearSubGrupoRapido(ApiSubGrupoService& api, GrupoEtiqueta grupo,
                                                                   QWidget* context = nullptr);

// Un lugar del directorio donde puede ir una etiqueta nueva: un grupo o uno de sus subgrupos.
struct DestinoEtiquetaRapida {
    GrupoEtiqueta grupo;
    std::optional<SubGrupo> subGrupo;
    // "SEGURIDAD › Cámaras › Marca", "Globales › Color › Mate".
    QString ruta() const;
};

// Los destinos del directorio: cada grupo con id válido y, tras él, sus subgrupos con id
// válido, en el orden recibido.
QList<DestinoEtiquetaRapida> destinosEtiquetaRapida(const QList<GrupoEtiqueta>& grupos,
                                                    const QList<SubGrupo>& subGrupos);

// El diálogo "¿Dónde guardar la etiqueta?" con su buscador; nada si se cancela.
QCoro::Task<std::optional<DestinoEtiquetaRapida>>
mostrarSelectorDestinoEtiquetaRapida(QList<DestinoEtiquetaRapida> destinos, QWidget* context = nullptr);

// Carga el directorio entero de etiquetas, deja elegir el destino y crea ahí la etiqueta.
QCoro::Task<std::optional<Etiqueta>> solicitarYCrearEtiquetaEnDirectorioRapida(ApiGrupoEtiquetaService& api,
                                                                              ApiSubGrupoService& apiSubGrupos,
                                                                              QWidget* context);

} // namespace nuvra
